/*
 * Wraps OpenSSL for Ed25519 release keys and SHA-256 hashing. Keys and signatures travel as
 * fixed-size raw byte arrays. Each call builds its own OpenSSL key and context, and the unique_ptr
 * handles free them when it returns. digest runs one SHA-256 context and lets a callback feed it:
 * sha256Hex uses it for bytes in memory and fileSha256Hex for a file read in chunks.
 */
#include "update/ReleaseKeys.hpp"

#include "model/Base64.hpp"

#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace penwright {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, KeyFree>;
using ContextHandle = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Each byte gives two lowercase hex digits, high nibble first: 0xA5 becomes "a5".
std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// feed adds data to the context and returns false on failure, which makes the whole digest absent.
template <class Feed>
std::optional<std::string> digest(Feed feed) {
    ContextHandle context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    if (!feed(context.get())) {
        return std::nullopt;
    }
    // EVP_MAX_MD_SIZE leaves room for any digest; for SHA-256 the length comes back as 32, which
    // gives 64 hex digits.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), out, &length) != 1) {
        return std::nullopt;
    }
    return hex(out, length);
}

} // namespace

// Ed25519 raw keys are 32 bytes each, matching the arrays; any failure throws rather than
// returning zeroed keys.
ReleaseKeyPair ReleaseKeyPair::generate() {
    KeyHandle key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    ReleaseKeyPair pair{};
    std::size_t privateLength = pair.privateKey.size();
    std::size_t publicLength = pair.publicKey.size();
    if (!key ||
        EVP_PKEY_get_raw_private_key(key.get(), pair.privateKey.data(), &privateLength) != 1 ||
        EVP_PKEY_get_raw_public_key(key.get(), pair.publicKey.data(), &publicLength) != 1) {
        throw std::runtime_error("Ed25519 key generation failed");
    }
    return pair;
}

ReleaseSignatureBytes signReleaseData(const ReleasePrivateKey& key, std::string_view data) {
    KeyHandle handle(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    ContextHandle context(EVP_MD_CTX_new());
    ReleaseSignatureBytes signature{};
    std::size_t length = signature.size();
    // Ed25519 signs in one pass with no separate digest, which is why the init passes no digest
    // and signing uses the one-shot EVP_DigestSign.
    if (!handle || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, handle.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1) {
        throw std::runtime_error("Ed25519 signing failed");
    }
    return signature;
}

bool verifyReleaseData(const ReleasePublicKey& key, std::string_view data,
                       const ReleaseSignatureBytes& signature) {
    KeyHandle handle(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    ContextHandle context(EVP_MD_CTX_new());
    // Any failure, from an unusable key to a signature that does not match, gives false rather
    // than throwing.
    return handle && context &&
           EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, handle.get()) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

std::string releaseKeyFingerprint(const ReleasePublicKey& key) {
    return sha256Hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

std::optional<ReleasePublicKey> releasePublicKeyFromBase64(std::string_view text) {
    const auto bytes = base64::decode(text);
    ReleasePublicKey key{};
    // Only a text that decodes to exactly 32 bytes counts as a key.
    if (!bytes || bytes->size() != key.size()) {
        return std::nullopt;
    }
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

std::string sha256Hex(std::string_view bytes) {
    return *digest([&](EVP_MD_CTX* context) {
        return EVP_DigestUpdate(context, bytes.data(), bytes.size()) == 1;
    });
}

std::optional<std::string> fileSha256Hex(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    return digest([&](EVP_MD_CTX* context) {
        char buffer[65536];
        // The last chunk is usually short: read then fails, but gcount still holds its bytes, so
        // they are hashed before the loop stops. A 70000-byte file is read as 65536 bytes, then
        // 4464.
        while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
            if (EVP_DigestUpdate(context, buffer, static_cast<std::size_t>(stream.gcount())) != 1) {
                return false;
            }
        }
        // The hash counts only when the loop stopped at end of file; ending any other way makes it
        // absent.
        return stream.eof();
    });
}

} // namespace penwright
