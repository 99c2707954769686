#pragma once

#include <cstdint>
#include <string>

namespace penwright {

// The vault store's own failures, with the texts shown to the user.
struct SecureStoreError {
    enum class Kind {
        keychain,
        corruptEnvelope,
        invalidKey,
        // A vault file exists but the keyring holds no key for it (reset, or another keyring).
        keyMissing,
        // The file on disk is no longer the one this program read or last wrote.
        vaultChangedOnDisk,
        // The file was written by a newer Penwright: saving would drop what this one cannot read.
        newerVault,
    };

    // The key store's status for a key that exists but sits in a locked keyring (the classic
    // "interaction not allowed"): the user can unlock it and try again.
    static constexpr std::int32_t lockedStatus = -25308;

    Kind kind = Kind::corruptEnvelope;
    // The key store's status code; meaningful for `keychain` only.
    std::int32_t status = 0;

    static SecureStoreError keychain(std::int32_t status) { return {Kind::keychain, status}; }
    static SecureStoreError corruptEnvelope() { return {Kind::corruptEnvelope, 0}; }
    static SecureStoreError invalidKey() { return {Kind::invalidKey, 0}; }
    static SecureStoreError keyMissing() { return {Kind::keyMissing, 0}; }
    static SecureStoreError vaultChangedOnDisk() { return {Kind::vaultChangedOnDisk, 0}; }
    static SecureStoreError newerVault() { return {Kind::newerVault, 0}; }

    bool isKeyringLocked() const { return kind == Kind::keychain && status == lockedStatus; }

    std::string description() const;

    friend bool operator==(const SecureStoreError&, const SecureStoreError&) = default;
};

} // namespace penwright
