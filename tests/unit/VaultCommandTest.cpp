/*
 * Runs the built penwright-cli as a child process with "vault read" or "vault write", a vault file
 * and "--key-file", then checks its exit status, stdout, stderr and the files left on disk. Write
 * takes the record as JSON on stdin and prints nothing; read prints the JSON followed by a
 * newline. Files are produced and checked with the reference helpers from StoreTestSupport, so the
 * CLI is compared against an independent sealer. Data and key problems exit with 2 and usage
 * errors with 64. The fixture's temporary folder holds the key, the vault and any extra files for
 * each test.
 */
#include "StoreTestSupport.hpp"
#include "app/InstanceLock.hpp"
#include "model/json/AppDataJson.hpp"
#include "support/RunProcess.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace penwright {
namespace {

using namespace store_test;
using test_support::runProcess;

class VaultCommandTest : public ::testing::Test {
protected:
    // The key file must exist before any test starts the CLI. The named profile value and the
    // history limit make the record differ from a new one, so a round trip that lost fields would
    // show.
    VaultCommandTest() {
        writeBytes(keyFile, key);
        record.profiles[0].setValue("Grace Hopper", FieldType::name, Instant{700000001.0});
        record.settings.historyLimit = 250;
    }

    // Every call is prefixed with the "vault" subcommand. The input is piped to the child's stdin;
    // it stays empty for reads.
    test_support::ProcessResult vault(const std::vector<std::string>& arguments,
                                      std::string_view input = {}) const {
        std::vector<std::string> all{"vault"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProcess(PENWRIGHT_CLI_PATH, all, input);
    }

    // Members initialise in declaration order, so dir exists before the two paths are built from
    // it.
    TempDir dir;
    std::filesystem::path vaultFile = dir / "Penwright.vault";
    std::filesystem::path keyFile = dir / "key";
    // A 32-byte key. Other tests use other patternKey arguments to get a wrong key of the same
    // length or a 16-byte one.
    Bytes key = patternKey(32, 11);
    AppData record = AppData::makeNew(Instant{700000000.0});
};

// The written file is exactly 36 bytes longer than the JSON, and the reference decryption must
// recover the JSON byte for byte.
TEST_F(VaultCommandTest, WriteProducesTheStandardLayoutAndReadReturnsTheRecord) {
    const std::string json = json::encodeAppData(record);
    const auto written = vault({"write", vaultFile.string(), "--key-file", keyFile.string()}, json);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(written.out.empty());

    const Bytes file = readBytes(vaultFile);
    EXPECT_EQ(file.size(), 36 + json.size());
    EXPECT_EQ(referenceVaultPlaintext(key, file), json);

    const auto read = vault({"read", vaultFile.string(), "--key-file", keyFile.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, json + "\n");
}

// The vault is sealed with the reference helper from a record whose first profile was removed.
// Read returns two profiles: the remaining one unchanged and a new personal profile. The active
// profile ID moves to the remaining profile.
TEST_F(VaultCommandTest, ReadOpensAFileSealedElsewhereAndRepairsIt) {
    AppData workOnly = record;
    workOnly.profiles.erase(workOnly.profiles.begin());
    writeBytes(vaultFile, referenceVaultFile(key, json::encodeAppData(workOnly)));

    const auto read = vault({"read", vaultFile.string(), "--key-file", keyFile.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const auto decoded = json::decodeAppData(read.out, Instant{});
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->profiles.size(), 2u);
    EXPECT_EQ(decoded->profiles[0], workOnly.profiles[0]);
    EXPECT_EQ(decoded->profiles[1].kind, ProfileKind::personal);
    EXPECT_EQ(decoded->activeProfileID, workOnly.profiles[0].id); // the old one is gone
}

// Every row must exit with its status, print nothing on stdout and say something on stderr. A
// wrong key and a damaged file give the very same message. After all rows, the fresh vault must
// never have been created and the real vault must still hold the original JSON.
TEST_F(VaultCommandTest, ProblemsAreReportedWithTheirExitStatus) {
    const std::string json = json::encodeAppData(record);
    writeBytes(vaultFile, referenceVaultFile(key, json));
    const auto shortKey = dir / "short-key";
    writeBytes(shortKey, patternKey(16, 1));
    const auto otherKey = dir / "other-key";
    writeBytes(otherKey, patternKey(32, 12));
    const auto damaged = dir / "damaged.vault";
    // Starts with header-like text but is far too short to hold sealed data.
    writeBytes(damaged, bytesOf("PNWRGHT1 but nothing sealed here at all"));
    const auto fresh = (dir / "fresh.vault").string();
    const std::string k = keyFile.string();
    const std::string v = vaultFile.string();

    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        std::string err; // exact, when not empty
    };
    // Exit 2 covers a short key, a missing key file, a wrong key, a damaged file, JSON lacking a
    // full record, non-JSON input, and a short key on write. Exit 64 covers no arguments, no file,
    // an unknown subcommand, a dangling or repeated --key-file, an unknown option, and a key given
    // without its option.
    const Case cases[] = {
        {{"read", v, "--key-file", shortKey.string()}, "", 2, ""},
        {{"read", v, "--key-file", (dir / "no-such-key").string()}, "", 2, ""},
        {{"read", v, "--key-file", otherKey.string()},
         "",
         2,
         "penwright-cli: The encrypted local vault is damaged or has been replaced.\n"},
        {{"read", damaged.string(), "--key-file", k},
         "",
         2,
         "penwright-cli: The encrypted local vault is damaged or has been replaced.\n"},
        {{"write", fresh, "--key-file", k}, "{\"profiles\":[]}", 2, ""},
        {{"write", fresh, "--key-file", k}, "not json", 2, ""},
        {{"write", fresh, "--key-file", shortKey.string()}, json, 2, ""},
        {{}, "", 64, ""},
        {{"read"}, "", 64, ""},
        {{"erase", v, "--key-file", k}, "", 64, ""},
        {{"read", v, "--key-file"}, "", 64, ""},
        {{"read", v, "--key-file", k, "--key-file", k}, "", 64, ""},
        {{"read", v, "--verbose", "--key-file", k}, "", 64, ""},
        {{"read", v, k}, "", 64, ""},
    };
    for (const auto& c : cases) {
        // Brackets make empty or space-containing arguments visible in the trace.
        std::string shown;
        for (const auto& argument : c.arguments) {
            shown += " [" + argument + "]";
        }
        SCOPED_TRACE(shown);
        const auto result = vault(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(result.err.empty());
        if (!c.err.empty()) {
            EXPECT_EQ(result.err, c.err);
        }
    }
    // No failed write may leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(referenceVaultPlaintext(key, readBytes(vaultFile)), json);
}

// setenv in this process is inherited by the CLI child, so the child treats the temporary folder
// as Penwright's data folder. Unset's destructor clears the variable even when an ASSERT returns
// early.
TEST_F(VaultCommandTest, WriteRefusesTheLiveVaultWhilePenwrightHoldsItsFolder) {
    // This folder is the data folder of a Penwright (the child inherits the variable).
    ASSERT_EQ(::setenv("PENWRIGHT_DATA_DIR", dir.path().c_str(), 1), 0);
    struct Unset {
        ~Unset() { ::unsetenv("PENWRIGHT_DATA_DIR"); }
    } unset;
    const std::string json = json::encodeAppData(record);
    AppData running = record;
    // A different history limit makes the live bytes differ from what a write of json would
    // produce, so any overwrite shows in readBytes.
    running.settings.historyLimit = 400;
    const Bytes live = referenceVaultFile(key, json::encodeAppData(running));
    writeBytes(vaultFile, live);
    const std::string k = keyFile.string();
    {
        // The lock is held only inside this block. Releasing it at the block's end is what lets
        // the final write succeed.
        auto lock = InstanceLock::acquire(dir.path()); // Penwright is running
        ASSERT_TRUE(lock) << lock.error();
        // Three spellings of the same file must all be refused, including one through a folder
        // named "missing" that does not exist.
        for (const auto& spelling : {vaultFile, dir.path() / "." / "Penwright.vault",
                                     dir.path() / "missing" / ".." / "Penwright.vault"}) {
            SCOPED_TRACE(spelling);
            const auto refused = vault({"write", spelling.string(), "--key-file", k}, json);
            EXPECT_EQ(refused.exitCode, 2);
            EXPECT_NE(refused.err.find("Quit Penwright before writing its vault."),
                      std::string::npos)
                << refused.err;
            EXPECT_EQ(readBytes(vaultFile), live);
        }
        // While locked, reading the live vault and writing another file in the same folder both
        // succeed.
        const auto read = vault({"read", vaultFile.string(), "--key-file", k});
        EXPECT_EQ(read.exitCode, 0) << "reading it is harmless";
        const auto copy = vault({"write", (dir / "copy.vault").string(), "--key-file", k}, json);
        EXPECT_EQ(copy.exitCode, 0) << "another file in the folder is not the live vault";
    }
    const auto written = vault({"write", vaultFile.string(), "--key-file", k}, json);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(referenceVaultPlaintext(key, readBytes(vaultFile)), json);
}

} // namespace
} // namespace penwright
