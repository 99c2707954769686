#include "store/SecureAppDataStore.hpp"

#include "model/json/AppDataJson.hpp"
#include "store/AesGcm.hpp"
#include "store/AtomicFile.hpp"
#include "store/DataDirectory.hpp"
#include "store/EncryptionKeyDeleting.hpp"
#include "store/FileBytes.hpp"
#include "store/FileIdentity.hpp"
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

Expected<SecureBytes, VaultError> SecureAppDataStore::checkedKey(bool mayCreate) const {
    auto key = mayCreate ? keyProvider_->keyData() : keyProvider_->existingKeyData();
    if (!key) {
        return unexpected(VaultError(key.error()));
    }
    if (key->size() != aesgcm::keySize) {
        return unexpected(VaultError(SecureStoreError::invalidKey()));
    }
    return std::move(key).value();
}

Expected<SecureBytes, VaultError> SecureAppDataStore::keyForWriting() const {
    auto present = fileIdentityAt(fileURL_);
    if (!present) {
        return unexpected(VaultError(present.error()));
    }
    return checkedKey(!present->has_value());
}

void SecureAppDataStore::expect(Expectation expectation) const {
    std::lock_guard lock(known_->mutex);
    known_->expectation = std::move(expectation);
}

SecureAppDataStore::Expectation SecureAppDataStore::expectation() const {
    std::lock_guard lock(known_->mutex);
    return known_->expectation;
}

bool SecureAppDataStore::isReadOnly() const {
    return expectation().newerSchema;
}

Expected<AppData, VaultError> SecureAppDataStore::load() const {
    // Whatever goes wrong, a later save may only create the file anew: one that could not be
    // read is never overwritten.
    expect({true, std::nullopt, false});
    struct stat info {};
    if (::stat(fileURL_.c_str(), &info) != 0 && errno == ENOENT) {
        // First start: the file (and the key) are created by the first save.
        return AppData::makeNew(clock_.now());
    }
    FileIdentity identity;
    auto file = readFileBytes(fileURL_, &identity);
    if (!file) {
        return unexpected(VaultError(file.error()));
    }
    if (file->size() < magic.size() || !std::equal(magic.begin(), magic.end(), file->begin())) {
        return unexpected(VaultError(SecureStoreError::corruptEnvelope()));
    }
    auto key = checkedKey(false);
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
    expect({true, identity, decoded->schemaVersion > newestSchemaVersion});
    return std::move(decoded).value();
}

Expected<Done, VaultError> SecureAppDataStore::save(const AppData& data) const {
    if (auto prepared = prepareDirectory(fileURL_); !prepared) {
        return unexpected(VaultError(prepared.error()));
    }
    auto key = keyForWriting();
    if (!key) {
        return unexpected(key.error());
    }
    return save(data, *key);
}

Expected<Done, VaultError> SecureAppDataStore::save(const AppData& data,
                                                    const SecureBytes& key) const {
    const Expectation expected = expectation();
    if (expected.newerSchema) {
        return unexpected(VaultError(SecureStoreError::newerVault()));
    }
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
    // Checked as late as possible, just before the rename: a backup restored, a file system
    // mounted late or another writer since the last load or save is never overwritten.
    bool changed = false;
    FileError unexamined;
    AtomicWriteHooks hooks;
    if (expected.checked) {
        hooks.mayReplace = [&] {
            auto present = fileIdentityAt(fileURL_);
            if (!present) {
                unexamined = present.error();
                return false;
            }
            changed = *present != expected.identity;
            return !changed;
        };
    }
    hooks.createOnly = expected.checked && !expected.identity;
    hooks.replaced = [this](const FileIdentity& identity) { expect({true, identity, false}); };
    // Created 0600 from the start, so no separate permission step is needed afterwards.
    if (auto written = writeFileAtomically(fileURL_, file, 0600, hooks); !written) {
        if (changed || (hooks.createOnly && written.error().code == EEXIST)) {
            return unexpected(VaultError(SecureStoreError::vaultChangedOnDisk()));
        }
        return unexpected(VaultError(unexamined.code != 0 ? unexamined : written.error()));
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
    expect({true, std::nullopt, false}); // the next save starts a new vault
    if (auto* deleting = dynamic_cast<EncryptionKeyDeleting*>(keyProvider_.get())) {
        if (auto deleted = deleting->deleteKey(); !deleted) {
            return unexpected(VaultError(deleted.error()));
        }
    }
    return Done{};
}

} // namespace penwright
