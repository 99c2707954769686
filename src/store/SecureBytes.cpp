/*
 * Every path that drops the buffer's bytes, whether destruction or move-assignment, first
 * overwrites them through wipeBytes. A moved-from buffer is cleared, so it owns nothing left to
 * wipe.
 */
#include "store/SecureBytes.hpp"

#include <openssl/crypto.h>
#include <utility>

namespace penwright {

void wipeBytes(void* bytes, std::size_t size) {
    // Null or empty ranges are skipped, so a default-constructed or moved-from buffer wipes
    // nothing.
    if (bytes != nullptr && size > 0) {
        OPENSSL_cleanse(bytes, size);
    }
}

SecureBytes::SecureBytes(std::size_t size) : bytes_(size) {}

SecureBytes::SecureBytes(std::span<const std::uint8_t> bytes)
    : bytes_(bytes.begin(), bytes.end()) {}

SecureBytes::~SecureBytes() {
    wipe();
}

SecureBytes::SecureBytes(SecureBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {
    other.bytes_.clear();
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

void SecureBytes::wipe() {
    wipeBytes(bytes_.data(), bytes_.size());
}

} // namespace penwright
