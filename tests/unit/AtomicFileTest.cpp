/*
 * Checks writeFileAtomically: the written file is owner-only whatever the umask, it replaces the
 * old content whole, and no temporary file is left beside it. On failure the old file stays and
 * the error carries an errno code and the target path. AtomicWriteHooks let tests step into a
 * write. syncFolder takes the place of the folder flush after the rename. mayReplace is asked just
 * before the rename and can refuse it. replaced receives the new file's identity. createOnly
 * refuses to replace a file that exists. Each test works in its own TempDir, and comparing
 * dir.entries() shows whether any temporary file was left.
 */
#include "store/AtomicFile.hpp"

#include "StoreTestSupport.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace penwright {
namespace {

using namespace store_test;

// Masking with 0777 keeps only the permission bits and drops the file type. A regular file with
// st_mode 0100600 gives 0600. If stat fails, the zeroed struct gives 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(AtomicFile, WritesOwnerOnlyFilesWhateverTheUmask) {
    TempDir dir;
    const auto file = dir / "vault";
    // Even 0277, which would take away the owner's own write bit, must still give 0600. The
    // content length changes with the mask (100 + mask, so 022 gives 118 bytes), so each round
    // writes different bytes.
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        const Bytes content = patternKey(100 + mask, static_cast<std::uint8_t>(mask));
        const auto written = writeFileAtomically(file, content);
        ::umask(previous);
        ASSERT_TRUE(written);
        EXPECT_EQ(readBytes(file), content);
        EXPECT_EQ(modeOf(file), 0600u);
    }
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir / "vault";
    // A 4096-byte file is replaced by five bytes and then by nothing. Only a whole replacement
    // leaves no old tail behind.
    ASSERT_TRUE(writeFileAtomically(file, patternKey(4096, 1)));
    const Bytes shorter = bytesOf("short");
    ASSERT_TRUE(writeFileAtomically(file, shorter));
    EXPECT_EQ(readBytes(file), shorter);
    ASSERT_TRUE(writeFileAtomically(file, Bytes{}));
    EXPECT_TRUE(readBytes(file).empty());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"vault"});
}

TEST(AtomicFile, ASuccessfulWriteRemovesOnlyStaleTemporariesOfItsOwnFile) {
    TempDir dir;
    const auto file = dir / "vault";
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    auto leave = [&](const std::string& name, bool stale) {
        std::ofstream(dir / name) << "left";
        if (stale) {
            std::filesystem::last_write_time(dir / name, old);
        }
    };
    // Of these, only ".vault.tmp-killed" is removed. It has the ".vault.tmp-" prefix of this
    // file's temporaries and is an hour old. The fresh one, another file's temporary, the name
    // without the leading dot and the symlink all stay.
    leave(".vault.tmp-killed", true);
    leave(".vault.tmp-in-progress", false);
    leave(".other.tmp-killed", true);
    leave("vault.tmp-killed", true);
    std::filesystem::create_symlink(dir / "vault.tmp-killed", dir / ".vault.tmp-link");

    ASSERT_TRUE(writeFileAtomically(file, bytesOf("new")));
    auto entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{".other.tmp-killed", ".vault.tmp-in-progress",
                                                 ".vault.tmp-link", "vault", "vault.tmp-killed"}));
}

TEST(AtomicFile, FailuresKeepTheOldContentAndRemoveTheTemporary) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> prepare;
    };
    // A missing parent folder, and a target that is a non-empty folder, which a file cannot
    // replace.
    const Case cases[] = {
        {"missing folder", [&] { return dir / "missing" / "vault"; }},
        {"target is a non-empty folder",
         [&] {
             std::filesystem::create_directories(dir / "folder" / "inside");
             return dir / "folder";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = dir.entries();
        const auto target = c.prepare();
        // The entries are taken after prepare, so the folders a case creates are not counted as
        // leftovers.
        const auto preparedEntries = dir.entries();
        const auto written = writeFileAtomically(target, bytesOf("new content"));
        ASSERT_FALSE(written);
        // The error carries a non-zero errno and the path that was asked for.
        EXPECT_NE(written.error().code, 0);
        EXPECT_EQ(written.error().path, target);
        EXPECT_EQ(dir.entries(), preparedEntries);
    }
    // The folder that was the target is left intact, along with what it holds.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "inside"));
}

TEST(AtomicFile, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
    // A file-size limit makes write() fail part-way (EFBIG), as a full disk would; it applies
    // even to root, unlike permission tricks.
    TempDir dir;
    const auto file = dir / "vault";
    const Bytes old = bytesOf("the previous vault");
    ASSERT_TRUE(writeFileAtomically(file, old));

    // The old limit is kept so it can be restored. SIGXFSZ is ignored so that going past the limit
    // makes write() fail with EFBIG instead of ending the process.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The 64 KiB of content is far past the 4096-byte limit, so the write fails part-way.
    const auto written = writeFileAtomically(file, patternKey(64 * 1024, 2));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, EFBIG);
    // rfind at position 0 returning 0 means the description starts with that prefix.
    EXPECT_EQ(written.error().description().rfind("Could not write ", 0), 0u);
    EXPECT_EQ(readBytes(file), old);
    // Only the vault is left: the partly written temporary was removed.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"vault"});
}

TEST(AtomicFile, AFolderFlushThatFailsAfterTheRenameIsReported) {
    TempDir dir;
    const auto file = dir / "vault";
    struct Case {
        int folderError; // 0: the flush succeeds
        bool reported;
    };
    // EINVAL: a file system that cannot flush folders at all; nothing more can be done there.
    const Case cases[] = {{0, false}, {EIO, true}, {ENOSPC, true}, {EDQUOT, true}, {EINVAL, false}};
    // Each case writes new content. The write counts as a success exactly when its flush error is
    // not reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folderError);
        const Bytes content = patternKey(64, static_cast<std::uint8_t>(c.folderError));
        int flushes = 0;
        std::optional<FileIdentity> replaced;
        AtomicWriteHooks hooks;
        // The hook sets errno and returns -1 the way a failed flush call does, or returns 0 for
        // success.
        hooks.syncFolder = [&](int) {
            ++flushes;
            errno = c.folderError;
            return c.folderError == 0 ? 0 : -1;
        };
        hooks.replaced = [&](const FileIdentity& identity) { replaced = identity; };
        const auto written = writeFileAtomically(file, content, 0600, hooks);
        // The folder is flushed exactly once per write, whether or not the flush fails.
        EXPECT_EQ(flushes, 1);
        EXPECT_EQ(static_cast<bool>(written), !c.reported);
        if (c.reported) {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().code, c.folderError);
            EXPECT_EQ(written.error().path, file);
        }
        // The rename happened either way: the new content is the file, and its identity is told.
        EXPECT_EQ(readBytes(file), content);
        // An empty optional would fail here, so this also proves that replaced was called, with
        // the identity of the file now at the path.
        EXPECT_EQ(replaced, *fileIdentityAt(file));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"vault"});
    }
}

TEST(AtomicFile, AReplaceRefusedAtTheLastMomentKeepsTheOldFile) {
    TempDir dir;
    const auto file = dir / "vault";
    const Bytes old = bytesOf("someone else's vault");
    writeBytes(file, old);
    bool told = false;
    AtomicWriteHooks hooks;
    hooks.mayReplace = [&] {
        // Two entries: the old vault and the temporary already holding "ours".
        EXPECT_EQ(dir.entries().size(), 2u) << "asked with the new content ready beside it";
        return false;
    };
    hooks.replaced = [&](const FileIdentity&) { told = true; };
    const auto written = writeFileAtomically(file, bytesOf("ours"), 0600, hooks);
    ASSERT_FALSE(written);
    // A refusal is reported as ECANCELED. replaced is not called, and the temporary is removed.
    EXPECT_EQ(written.error().code, ECANCELED);
    EXPECT_FALSE(told);
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"vault"});
}

// Another writer creates the file between the last look and the rename: a write that may only
// create never replaces it.
TEST(AtomicFile, ACreateOnlyWriteNeverReplacesAFileMadeAfterTheLastLook) {
    TempDir dir;
    const auto file = dir / "vault";
    const Bytes theirs = bytesOf("another writer's vault");
    AtomicWriteHooks hooks;
    hooks.createOnly = true;
    // The hook writes another file at the target just before the rename. The create-only write
    // must then fail with EEXIST rather than replace it.
    hooks.mayReplace = [&] {
        writeBytes(file, theirs);
        return true;
    };
    const auto written = writeFileAtomically(file, bytesOf("ours"), 0600, hooks);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, EEXIST);
    EXPECT_EQ(readBytes(file), theirs);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"vault"});

    // With no file there, it is created.
    std::filesystem::remove(file);
    // With the hook cleared and the target gone, the create-only write succeeds.
    hooks.mayReplace = nullptr;
    ASSERT_TRUE(writeFileAtomically(file, bytesOf("ours"), 0600, hooks));
    EXPECT_EQ(readBytes(file), bytesOf("ours"));
}

} // namespace
} // namespace penwright
