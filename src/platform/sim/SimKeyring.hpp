#pragma once

#include "platform/Scheduling.hpp"
#include "store/EncryptionKeyProviding.hpp"
#include "store/EncryptionKeyUnlocking.hpp"

#include <cstdint>
#include <span>

namespace penwright::sim {

// A keyring holding one key that can be locked. Asked to unlock, it answers on the next turn of
// the loop, as a keyring prompt would; the answer is what `acceptsUnlock` says then.
class SimKeyring final : public EncryptionKeyProviding, public EncryptionKeyUnlocking {
public:
    SimKeyring(Scheduling& scheduler, std::span<const std::uint8_t> key)
        : scheduler_(scheduler), key_(key) {}

    bool locked = false;
    bool acceptsUnlock = true;
    int keyRequests = 0;
    int unlockRequests = 0;

    Expected<SecureBytes, SecureStoreError> keyData() override {
        ++keyRequests;
        if (locked) {
            return unexpected(SecureStoreError::keychain(SecureStoreError::lockedStatus));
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
