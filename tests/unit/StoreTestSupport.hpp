#pragma once

// Helpers shared by the vault and legacy-file tests: scratch folders, key providers that count
// and fail on demand, and an AES-256-GCM reference written directly against OpenSSL so that
// the file layout is checked independently of the store's own code.

#include "store/EncryptionKeyDeleting.hpp"
#include "store/EncryptionKeyProviding.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <optional>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace penwright::store_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = base / "penwright-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

    // Names of the entries directly inside the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

inline Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // A new file rather than a truncated one: ext4 flushes a file truncated to zero before
    // rewriting it, which makes thousands of small rewrites take seconds.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes patternKey(std::size_t length, std::uint8_t seed) {
    Bytes key(length);
    for (std::size_t i = 0; i < length; ++i) {
        key[i] = static_cast<std::uint8_t>(seed + 7 * i);
    }
    return key;
}

// Hands out a fixed key (or a fixed error) and counts how often it was asked. With `present`
// false it holds no key, as a keyring that was reset: a plain request creates a new one (another
// key than before), a request for the existing key fails with `keyMissing`.
class CountingKeyProvider : public EncryptionKeyProviding {
public:
    explicit CountingKeyProvider(Bytes key) : key_(std::move(key)) {}
    explicit CountingKeyProvider(SecureStoreError error) : error_(error) {}

    Expected<SecureBytes, SecureStoreError> keyData() override {
        if (!present && !error_) {
            present = true;
            ++created;
            for (auto& byte : key_) {
                byte = static_cast<std::uint8_t>(byte ^ 0x5A);
            }
        }
        return existingKeyData();
    }

    Expected<SecureBytes, SecureStoreError> existingKeyData() override {
        ++calls;
        if (error_) {
            return unexpected(*error_);
        }
        if (!present) {
            return unexpected(SecureStoreError::keyMissing());
        }
        return SecureBytes(std::span<const std::uint8_t>(key_));
    }

    int calls = 0;
    bool present = true;
    int created = 0;

private:
    Bytes key_;
    std::optional<SecureStoreError> error_;
};

// Files can grow no further than `bytes` while it lives: writes beyond fail with EFBIG, as on a
// full disk (a limit applies even to root, unlike permission tricks).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*handler_)(int) = nullptr;
};

// A provider that can also delete its key, recording the deletions.
class DeletingKeyProvider final : public CountingKeyProvider, public EncryptionKeyDeleting {
public:
    explicit DeletingKeyProvider(Bytes key, std::optional<SecureStoreError> deleteError = {})
        : CountingKeyProvider(std::move(key)), deleteError_(deleteError) {}

    Expected<Done, SecureStoreError> deleteKey() override {
        ++deletions;
        if (deleteError_) {
            return unexpected(*deleteError_);
        }
        return Done{};
    }

    int deletions = 0;

private:
    std::optional<SecureStoreError> deleteError_;
};

// Reference AES-256-GCM, one shot, no associated data.
inline Bytes referenceSeal(const Bytes& key, const Bytes& nonce, const Bytes& plaintext,
                           Bytes& tag) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes ciphertext(plaintext.size());
    tag.assign(16, 0);
    int length = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce.data());
    EVP_EncryptUpdate(ctx, ciphertext.data(), &length, plaintext.data(),
                      static_cast<int>(plaintext.size()));
    EVP_EncryptFinal_ex(ctx, ciphertext.data() + length, &length);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(ctx);
    return ciphertext;
}

inline std::optional<Bytes> referenceOpen(const Bytes& key, const Bytes& nonce,
                                          const Bytes& ciphertext, Bytes tag) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes plaintext(ciphertext.size());
    int length = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr);
    EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.data(), nonce.data());
    EVP_DecryptUpdate(ctx, plaintext.data(), &length, ciphertext.data(),
                      static_cast<int>(ciphertext.size()));
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    const int ok = EVP_DecryptFinal_ex(ctx, plaintext.data() + length, &length);
    EVP_CIPHER_CTX_free(ctx);
    if (ok != 1) {
        return std::nullopt;
    }
    return plaintext;
}

// A vault file built by hand: "PNWRGHT1" ‖ nonce ‖ ciphertext ‖ tag.
inline Bytes referenceVaultFile(const Bytes& key, std::string_view json) {
    const Bytes nonce = patternKey(12, 0x5A);
    Bytes tag;
    const Bytes ciphertext = referenceSeal(key, nonce, bytesOf(json), tag);
    Bytes file = bytesOf("PNWRGHT1");
    file.insert(file.end(), nonce.begin(), nonce.end());
    file.insert(file.end(), ciphertext.begin(), ciphertext.end());
    file.insert(file.end(), tag.begin(), tag.end());
    return file;
}

// The plaintext of a vault file, read by the layout alone; absent when it does not open.
inline std::optional<std::string> referenceVaultPlaintext(const Bytes& key, const Bytes& file) {
    if (file.size() < 36 || textOf(Bytes(file.begin(), file.begin() + 8)) != "PNWRGHT1") {
        return std::nullopt;
    }
    const Bytes nonce(file.begin() + 8, file.begin() + 20);
    const Bytes ciphertext(file.begin() + 20, file.end() - 16);
    const Bytes tag(file.end() - 16, file.end());
    auto plaintext = referenceOpen(key, nonce, ciphertext, tag);
    if (!plaintext) {
        return std::nullopt;
    }
    return textOf(*plaintext);
}

} // namespace penwright::store_test
