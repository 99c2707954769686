#pragma once

#include <cstdint>
#include <string>

namespace penwright {

// The vault store's own failures, with the texts shown to the user.
struct SecureStoreError {
    enum class Kind { keychain, corruptEnvelope, invalidKey };

    Kind kind = Kind::corruptEnvelope;
    // The key store's status code; meaningful for `keychain` only.
    std::int32_t status = 0;

    static SecureStoreError keychain(std::int32_t status) { return {Kind::keychain, status}; }
    static SecureStoreError corruptEnvelope() { return {Kind::corruptEnvelope, 0}; }
    static SecureStoreError invalidKey() { return {Kind::invalidKey, 0}; }

    std::string description() const;

    friend bool operator==(const SecureStoreError&, const SecureStoreError&) = default;
};

} // namespace penwright
