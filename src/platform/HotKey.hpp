#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace penwright {

// The desktop-wide shortcut (Smart Paste). The platform delivers presses of our own shortcut
// only; other applications' shortcuts never reach the handler.
class HotKeyRegistering {
public:
    // The status of a registration refused because another client holds the shortcut.
    static constexpr std::int32_t alreadyRegisteredStatus = -9878;

    struct Result {
        bool success = false;
        std::optional<std::int32_t> error;
    };

    virtual ~HotKeyRegistering() = default;
    // `onPressed` runs on the main loop. A refused registration leaves nothing registered.
    virtual Result registerHotKey(std::function<void()> onPressed) = 0;
    virtual void unregisterHotKey() = 0;
};

} // namespace penwright
