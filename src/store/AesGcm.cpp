/*
 * Implements AES-256-GCM on OpenSSL's EVP interface. seal lays out the prefix, nonce room,
 * plaintext and tag room in one vector and encrypts it in place through sealInPlace. open decrypts
 * into a zero-filled vector and lets the final call verify the tag. Both feed data through
 * updateInChunks, so inputs longer than an int can count still work.
 */
#include "store/AesGcm.hpp"

#include "store/SecureBytes.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace penwright::aesgcm {
namespace {

// Frees the context on every return path, including a failed init.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// The update calls take an int length; feed big inputs in pieces well below INT_MAX.
constexpr std::size_t chunkSize = std::size_t{1} << 30;

using Update = int (*)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);

bool updateInChunks(EVP_CIPHER_CTX* context, Update update, const std::uint8_t* in,
                    std::size_t length, std::uint8_t* out) {
    std::size_t done = 0;
    while (done < length) {
        const std::size_t piece = std::min(chunkSize, length - done);
        int written = 0;
        // In GCM each update outputs exactly the bytes it took, so any other count is a failure; a
        // 2.5 GiB input goes in pieces of 1, 1 and 0.5 GiB, and an empty one skips the loop and
        // succeeds.
        if (update(context, out + done, &written, in + done, static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece) {
            return false;
        }
        done += piece;
    }
    return true;
}

} // namespace

bool sealInPlace(std::span<const std::uint8_t> key, std::span<std::uint8_t> buffer) {
    // A buffer of exactly 28 bytes seals an empty plaintext.
    if (key.size() != keySize || buffer.size() < overhead) {
        return false;
    }
    std::uint8_t* nonce = buffer.data();
    std::uint8_t* text = nonce + nonceSize;
    // For a 100-byte buffer the text is bytes 12 to 83 and the tag lands at 84.
    const std::size_t textSize = buffer.size() - overhead;
    std::uint8_t* tag = text + textSize;
    if (RAND_bytes(nonce, static_cast<int>(nonceSize)) != 1) {
        return false;
    }
    Context context(EVP_CIPHER_CTX_new());
    // The cipher is chosen first, then the nonce length, then the key and nonce. The final call
    // emits no bytes in GCM, hence the zero check, and the tag can only be read after it. On false
    // the text may already be partly encrypted.
    int finalLength = 0;
    // GCM encrypts in place when input and output are the same bytes.
    return context &&
           EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize),
                               nullptr) == 1 &&
           EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
           updateInChunks(context.get(), EVP_EncryptUpdate, text, textSize, text) &&
           EVP_EncryptFinal_ex(context.get(), tag, &finalLength) == 1 && finalLength == 0 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                               tag) == 1;
}

std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> plaintext,
                                              std::span<const std::uint8_t> prefix) {
    if (key.size() != keySize) {
        return std::nullopt;
    }
    // With a 4-byte prefix and 10 bytes of plaintext this is 42 bytes, with the plaintext starting
    // at 16.
    std::vector<std::uint8_t> out(prefix.size() + overhead + plaintext.size());
    std::copy(prefix.begin(), prefix.end(), out.begin());
    std::copy(plaintext.begin(), plaintext.end(),
              out.begin() + static_cast<std::ptrdiff_t>(prefix.size() + nonceSize));
    if (!sealInPlace(key, std::span(out).subspan(prefix.size()))) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> sealed,
                                              std::size_t zeroTail) {
    if (key.size() != keySize || sealed.size() < overhead) {
        return std::nullopt;
    }
    const std::uint8_t* nonce = sealed.data();
    const std::size_t ciphertextSize = sealed.size() - overhead;
    const std::uint8_t* ciphertext = nonce + nonceSize;
    // The tag control takes a non-const pointer although it only reads when decrypting.
    std::uint8_t tag[tagSize];
    std::copy_n(ciphertext + ciphertextSize, tagSize, tag);

    // Zero-initialised, so the zeroTail bytes are already zeros; 60 sealed bytes with zeroTail 1
    // give 32 plaintext bytes, then one zero.
    std::vector<std::uint8_t> plaintext(ciphertextSize + zeroTail);
    Context context(EVP_CIPHER_CTX_new());
    int finalLength = 0;
    // The tag is set before DecryptFinal, which is where a wrong key or altered bytes are
    // detected; the update has already written plaintext by then.
    const bool ok =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize),
                            nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
        updateInChunks(context.get(), EVP_DecryptUpdate, ciphertext, ciphertextSize,
                       plaintext.data()) &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag) ==
            1 &&
        EVP_DecryptFinal_ex(context.get(), plaintext.data() + ciphertextSize, &finalLength) == 1;
    if (!ok) {
        // Unauthenticated plaintext must not linger.
        wipeBytes(plaintext.data(), plaintext.size());
        return std::nullopt;
    }
    return plaintext;
}

} // namespace penwright::aesgcm
