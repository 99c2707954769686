#pragma once

#include <functional>

namespace penwright {

// A key source whose store can be locked and can ask the user to unlock it (a keyring shows its
// own prompt). The store's key providers that cannot simply do not implement it.
class EncryptionKeyUnlocking {
public:
    virtual ~EncryptionKeyUnlocking() = default;

    // Asks once and never waits on the caller's thread: `done` runs later on the main loop,
    // whatever the answer. A declined or failed unlock shows in the next keyData().
    virtual void requestUnlock(std::function<void()> done) = 0;
};

} // namespace penwright
