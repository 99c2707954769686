#pragma once

#include "model/AppData.hpp"
#include "model/Clock.hpp"
#include "model/Expected.hpp"
#include "store/EncryptionKeyProviding.hpp"
#include "store/FileIdentity.hpp"
#include "store/VaultError.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace penwright {

// Keeps AppData in one AES-256-GCM encrypted file:
//   "PNWRGHT1" ‖ 12-byte nonce ‖ ciphertext ‖ 16-byte tag
// where the plaintext is the record's compact JSON. Holds no copy of the data or the key
// between calls; every load and save asks the key provider again.
//
// A key is created only while no vault file exists: a file on disk was sealed with a key, and
// a new one could never open it.
//
// After a load, saves replace only the file that load found: the same file (device, inode, size,
// modification time) or, when there was none or it could not be read, no file at all. After
// each save the file it wrote is the one expected. A store that never loaded writes wherever it
// is told (the command line's vault write).
class SecureAppDataStore {
public:
    static constexpr std::array<std::uint8_t, 8> magic{'P', 'N', 'W', 'R', 'G', 'H', 'T', '1'};
    // The newest record layout this build knows; a vault of a later one is never saved over.
    static constexpr std::int64_t newestSchemaVersion = 1;

    // An absent `fileURL` means "Penwright.vault" in the application's data directory.
    SecureAppDataStore(std::optional<std::filesystem::path> fileURL,
                       std::shared_ptr<EncryptionKeyProviding> keyProvider, const Clock& clock);

    static std::filesystem::path defaultFileURL();

    const std::filesystem::path& fileURL() const { return fileURL_; }

    // The stored record, repaired, or a new record when there is no file yet. Never writes.
    Expected<AppData, VaultError> load() const;

    // Replaces the file as a whole; on failure the previous file stays as it was.
    Expected<Done, VaultError> save(const AppData& data) const;

    // The two halves of save(), for a save whose key is fetched on the main loop and whose
    // encoding, sealing and writing run on a worker. The second touches no member but the file
    // name, so any thread may call it while the store lives.
    Expected<SecureBytes, VaultError> writingKey() const { return keyForWriting(); }
    Expected<Done, VaultError> save(const AppData& data, const SecureBytes& key) const;

    // Removes the file and, when the provider can delete keys, the key.
    Expected<Done, VaultError> destroy() const;

    // The last load found a vault written by a newer Penwright: it may be read, never saved.
    bool isReadOnly() const;

    // The caller saw that no vault file is left (the user moved one away): the next save starts
    // a new vault, and refuses should one appear meanwhile.
    void expectNoFile() const { expect({true, std::nullopt, false}); }

private:
    // What a save may replace, set by load(), save() and destroy().
    struct Expectation {
        bool checked = false;                 // false: nothing loaded yet, write anywhere
        std::optional<FileIdentity> identity; // none: there must be no file
        bool newerSchema = false;
    };
    struct Known {
        std::mutex mutex;
        Expectation expectation;
    };

    Expected<SecureBytes, VaultError> checkedKey(bool mayCreate) const;
    Expected<SecureBytes, VaultError> keyForWriting() const;
    void expect(Expectation expectation) const;
    Expectation expectation() const;

    std::filesystem::path fileURL_;
    std::shared_ptr<EncryptionKeyProviding> keyProvider_;
    const Clock& clock_;
    std::shared_ptr<Known> known_ = std::make_shared<Known>(); // copies share what they know
};

} // namespace penwright
