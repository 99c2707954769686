#pragma once

#include <functional>

namespace penwright::linux_platform {

// Asks the Secret Service to unlock the default collection when it is locked: the keyring shows
// its own prompt. Asynchronous on the calling thread's main context, so the loop keeps running
// while the prompt is open; `done` runs there afterwards, whatever happened (unlocked, declined,
// no prompt could be shown, no service). Never calls `done` from inside this call.
void unlockDefaultCollection(std::function<void()> done);

} // namespace penwright::linux_platform
