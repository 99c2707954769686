#include "app/InstanceLock.hpp"
#include "cli/Commands.hpp"
#include "model/Clock.hpp"
#include "model/json/AppDataJson.hpp"
#include "platform/linux/KeychainKeyProvider.hpp"
#include "store/DataDirectory.hpp"
#include "store/FileBytes.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"
#include "store/SecureBytes.hpp"

#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

namespace penwright::cli {
namespace {

constexpr const char* usage =
    "usage: penwright-cli vault read FILE [--key-file K]\n"
    "       penwright-cli vault write FILE [--key-file K] < APPDATA.json\n";

struct VaultArguments {
    std::string action;
    std::string file;
    std::optional<std::string> keyFile;
};

std::optional<VaultArguments> parse(const Arguments& args) {
    if (args.size() < 2 || (args[0] != "read" && args[0] != "write")) {
        return std::nullopt;
    }
    VaultArguments parsed{args[0], args[1], std::nullopt};
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--key-file" && i + 1 < args.size() && !parsed.keyFile) {
            parsed.keyFile = args[++i];
        } else {
            return std::nullopt;
        }
    }
    if (parsed.file.empty() || parsed.file.starts_with("--")) {
        return std::nullopt;
    }
    return parsed;
}

// The key from a file of exactly 32 raw bytes, or the user's keyring.
std::shared_ptr<EncryptionKeyProviding> keyProvider(const VaultArguments& parsed, Io& io) {
    if (!parsed.keyFile) {
        return std::make_shared<KeychainKeyProvider>();
    }
    auto bytes = readFileBytes(*parsed.keyFile);
    if (!bytes) {
        io.err << "penwright-cli: " << bytes.error().description() << '\n';
        return nullptr;
    }
    const SecureBytes key(*bytes);
    wipeBytes(bytes->data(), bytes->size());
    if (key.size() != KeychainKeyProvider::keyLength) {
        io.err << "penwright-cli: the key file must hold exactly 32 bytes\n";
        return nullptr;
    }
    return std::make_shared<FixedKeyProvider>(key.span());
}

// Whether `file` is the vault a running Penwright would use, however the path is spelt.
bool isLiveVault(const std::filesystem::path& file) {
    std::error_code fileError;
    std::error_code liveError;
    const auto resolved = std::filesystem::weakly_canonical(file, fileError);
    const auto live =
        std::filesystem::weakly_canonical(SecureAppDataStore::defaultFileURL(), liveError);
    return !fileError && !liveError && resolved == live;
}

} // namespace

// vault read FILE: the decrypted (and repaired) AppData as JSON on stdout.
// vault write FILE: encrypts the AppData document on stdin into FILE.
int vaultCommand(const Arguments& args, Io& io) {
    const auto parsed = parse(args);
    if (!parsed) {
        io.err << usage;
        return exitUsage;
    }
    const auto provider = keyProvider(*parsed, io);
    if (!provider) {
        return exitInvalidInput;
    }
    const SystemClock clock;
    const SecureAppDataStore store(parsed->file, provider, clock);

    if (parsed->action == "read") {
        auto loaded = store.load();
        if (!loaded) {
            io.err << "penwright-cli: " << loaded.error().description() << '\n';
            return exitInvalidInput;
        }
        io.out << json::encodeAppData(*loaded) << '\n';
        return exitOk;
    }

    // The running program would overwrite this file with its own data, or this write would
    // replace the file under it; held until the write is done, so it cannot start meanwhile.
    std::optional<InstanceLock> lock;
    if (isLiveVault(parsed->file)) {
        auto acquired = InstanceLock::acquire(applicationDataDirectory());
        if (!acquired) {
            io.err << "penwright-cli: " << acquired.error()
                   << " Quit Penwright before writing its vault.\n";
            return exitInvalidInput;
        }
        lock.emplace(std::move(acquired).value());
    }
    const std::string input{std::istreambuf_iterator<char>(io.in),
                            std::istreambuf_iterator<char>()};
    auto decoded = json::decodeAppData(input, clock.now());
    if (!decoded) {
        io.err << "penwright-cli: " << decoded.error().message << '\n';
        return exitInvalidInput;
    }
    if (auto saved = store.save(*decoded); !saved) {
        io.err << "penwright-cli: " << saved.error().description() << '\n';
        return exitInvalidInput;
    }
    return exitOk;
}

} // namespace penwright::cli
