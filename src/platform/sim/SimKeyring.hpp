#pragma once

#include "platform/Scheduling.hpp"
#include "store/EncryptionKeyProviding.hpp"
#include "store/EncryptionKeyUnlocking.hpp"

#include <cstdint>
#include <span>

namespace penwright::sim {

// A keyring holding one key that can be locked or lost (a keyring reset), in which case a plain
// key request creates a new one. Asked to unlock, it answers on the next turn of the loop, as a
// keyring prompt would; the answer is what `acceptsUnlock` says then.
class SimKeyring final : public EncryptionKeyProviding, public EncryptionKeyUnlocking {
public:
    SimKeyring(Scheduling& scheduler, std::span<const std::uint8_t> key)
        : scheduler_(scheduler), key_(key) {}

    bool locked = false;
    bool acceptsUnlock = true;
    bool hasKey = true;
    int keyRequests = 0;
    int keysCreated = 0;
    int unlockRequests = 0;

    Expected<SecureBytes, SecureStoreError> keyData() override {
        if (auto existing = existingKeyData(); existing || locked) {
            return existing;
        }
        ++keysCreated;
        hasKey = true;
        for (std::size_t i = 0; i < key_.size(); ++i) {
            key_.data()[i] = static_cast<std::uint8_t>(key_.data()[i] ^ 0xA5); // not the old key
        }
        return SecureBytes(key_.span());
    }

    Expected<SecureBytes, SecureStoreError> existingKeyData() override {
        ++keyRequests;
        if (locked) {
            return unexpected(SecureStoreError::keychain(SecureStoreError::lockedStatus));
        }
        if (!hasKey) {
            return unexpected(SecureStoreError::keyMissing());
        }
        return SecureBytes(key_.span());
    }

    void requestUnlock(std::function<void()> done) override {
        ++unlockRequests;
        scheduler_.schedule(0, [this, done = std::move(done)] {
            if (acceptsUnlock) {
                locked = false;
            }
            done();
        });
    }

private:
    Scheduling& scheduler_;
    SecureBytes key_;
};

} // namespace penwright::sim
