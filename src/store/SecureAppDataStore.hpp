#pragma once

#include "model/AppData.hpp"
#include "model/Clock.hpp"
#include "model/Expected.hpp"
#include "store/EncryptionKeyProviding.hpp"
#include "store/VaultError.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace penwright {

// Keeps AppData in one AES-256-GCM encrypted file:
//   "PNWRGHT1" ‖ 12-byte nonce ‖ ciphertext ‖ 16-byte tag
// where the plaintext is the record's compact JSON. Holds no copy of the data or the key
// between calls; every load and save asks the key provider again.
class SecureAppDataStore {
public:
    static constexpr std::array<std::uint8_t, 8> magic{'P', 'N', 'W', 'R', 'G', 'H', 'T', '1'};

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
    Expected<SecureBytes, VaultError> writingKey() const { return checkedKey(); }
    Expected<Done, VaultError> save(const AppData& data, const SecureBytes& key) const;

    // Removes the file and, when the provider can delete keys, the key.
    Expected<Done, VaultError> destroy() const;

private:
    Expected<SecureBytes, VaultError> checkedKey() const;

    std::filesystem::path fileURL_;
    std::shared_ptr<EncryptionKeyProviding> keyProvider_;
    const Clock& clock_;
};

} // namespace penwright
