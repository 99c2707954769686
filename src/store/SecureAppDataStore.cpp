#include "store/SecureAppDataStore.hpp"

#include "model/json/AppDataJson.hpp"
#include "store/AesGcm.hpp"
#include "store/AtomicFile.hpp"
#include "store/DataDirectory.hpp"
#include "store/EncryptionKeyDeleting.hpp"
#include "store/FileBytes.hpp"
#include "store/PrivateFolder.hpp"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace penwright {
namespace {

constexpr const char* vaultFileName = "Penwright.vault";

// Wipes a buffer of plaintext when it goes out of scope, whichever way the call ends.
template <class Buffer>
struct WipeOnExit {
    Buffer& buffer;
    ~WipeOnExit() { wipeBytes(buffer.data(), buffer.size()); }
};

// Creates the folder that holds the vault. Only a folder created here, or the application's
// own data folder, is narrowed to the owner: a caller-chosen file in a shared folder (/tmp)
// must not change that folder's permissions. The application's own folder must be the user's
// alone, or nothing is written there.
Expected<Done, FileError> prepareDirectory(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path();
    if (directory.empty()) {
        return Done{};
    }
    if (directory == applicationDataDirectory()) {
        if (!preparePrivateFolder(directory)) {
            return unexpected(FileError{"use the data folder", directory, EACCES});
        }
        return Done{};
    }
    std::error_code error;
    const bool created = std::filesystem::create_directories(directory, error);
    if (error) {
        return unexpected(FileError{"create the folder", directory, error.value()});
    }
    if (created) {
        ::chmod(directory.c_str(), 0700); // failure only leaves it as it was
    }
    return Done{};
}

} // namespace

SecureAppDataStore::SecureAppDataStore(std::optional<std::filesystem::path> fileURL,
                                       std::shared_ptr<EncryptionKeyProviding> keyProvider,
                                       const Clock& clock)
    : fileURL_(fileURL ? std::move(*fileURL) : defaultFileURL()),
      keyProvider_(std::move(keyProvider)), clock_(clock) {}

std::filesystem::path SecureAppDataStore::defaultFileURL() {
    return applicationDataDirectory() / vaultFileName;
}

Expected<SecureBytes, VaultError> SecureAppDataStore::checkedKey() const {
    auto key = keyProvider_->keyData();
    if (!key) {
        return unexpected(VaultError(key.error()));
    }
    if (key->size() != aesgcm::keySize) {
        return unexpected(VaultError(SecureStoreError::invalidKey()));
    }
    return std::move(key).value();
}

Expected<AppData, VaultError> SecureAppDataStore::load() const {
    struct stat info {};
    if (::stat(fileURL_.c_str(), &info) != 0 && errno == ENOENT) {
        // First start: the file (and the key) are created by the first save.
        return AppData::makeNew(clock_.now());
    }
    auto file = readFileBytes(fileURL_);
    if (!file) {
        return unexpected(VaultError(file.error()));
    }
    if (file->size() < magic.size() || !std::equal(magic.begin(), magic.end(), file->begin())) {
        return unexpected(VaultError(SecureStoreError::corruptEnvelope()));
    }
    auto key = checkedKey();
    if (!key) {
        return unexpected(key.error());
    }
    const auto sealed = std::span<const std::uint8_t>(*file).subspan(magic.size());
    // One zero byte after the text: it is parsed where it was decrypted, and wiped afterwards.
    auto plaintext = aesgcm::open(key->span(), sealed, 1);
    if (!plaintext) {
        return unexpected(VaultError(SecureStoreError::corruptEnvelope()));
    }
    WipeOnExit<std::vector<std::uint8_t>> wipe{*plaintext};
    const Instant now = clock_.now();
    auto decoded = json::decodeAppDataInPlace(
        std::span<char>(reinterpret_cast<char*>(plaintext->data()), plaintext->size() - 1), now);
    if (!decoded) {
        return unexpected(VaultError(decoded.error()));
    }
    decoded->ensureRequiredProfiles(now);
    return std::move(decoded).value();
}

Expected<Done, VaultError> SecureAppDataStore::save(const AppData& data) const {
    if (auto prepared = prepareDirectory(fileURL_); !prepared) {
        return unexpected(VaultError(prepared.error()));
    }
    auto key = checkedKey();
    if (!key) {
        return unexpected(key.error());
    }
    return save(data, *key);
}

Expected<Done, VaultError> SecureAppDataStore::save(const AppData& data,
                                                    const SecureBytes& key) const {
    if (auto prepared = prepareDirectory(fileURL_); !prepared) {
        return unexpected(VaultError(prepared.error()));
    }
    // Header, nonce, text and tag in one buffer, the text sealed where it was written: no
    // copy of it is made, and the buffer wipes itself.
    json::StringBuffer buffer;
    std::copy(magic.begin(), magic.end(), buffer.Push(magic.size() + aesgcm::nonceSize));
    json::encodeAppData(data, buffer);
    buffer.Push(aesgcm::tagSize);
    // GetString() adds the terminator it needs; the bytes are ours to change.
    const std::span file(reinterpret_cast<std::uint8_t*>(const_cast<char*>(buffer.GetString())),
                         buffer.GetSize());
    if (!aesgcm::sealInPlace(key.span(), file.subspan(magic.size()))) {
        return unexpected(VaultError(SecureStoreError::corruptEnvelope()));
    }
    // Created 0600 from the start, so no separate permission step is needed afterwards.
    if (auto written = writeFileAtomically(fileURL_, file, 0600); !written) {
        return unexpected(VaultError(written.error()));
    }
    return Done{};
}

Expected<Done, VaultError> SecureAppDataStore::destroy() const {
    std::error_code error;
    std::filesystem::remove(fileURL_, error);
    if (error) {
        // The key stays: without it a file that could not be removed would be lost for good.
        return unexpected(VaultError(FileError{"remove", fileURL_, error.value()}));
    }
    if (auto* deleting = dynamic_cast<EncryptionKeyDeleting*>(keyProvider_.get())) {
        if (auto deleted = deleting->deleteKey(); !deleted) {
            return unexpected(VaultError(deleted.error()));
        }
    }
    return Done{};
}

} // namespace penwright
