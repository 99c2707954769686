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
    // The desktop has yet to answer (it may be asking the user): the outcome comes later, to
    // the handler given to observeSettlement().
    static constexpr std::int32_t pendingStatus = -9877;
    // The user or the desktop said no to the shortcut, or withdrew it later.
    static constexpr std::int32_t declinedStatus = -9876;
    // The session offers no way to claim a desktop-wide shortcut, or its way failed.
    static constexpr std::int32_t unavailableStatus = -9879;

    struct Result {
        bool success = false;
        std::optional<std::int32_t> error;
    };

    virtual ~HotKeyRegistering() = default;
    // `onPressed` runs on the main loop. A refused registration leaves nothing registered.
    virtual Result registerHotKey(std::function<void()> onPressed) = 0;
    virtual void unregisterHotKey() = 0;
    // A registration's later outcome: the answer to a pending one, or a loss the desktop
    // decided (it withdrew the shortcut). Runs on the main loop; never during the calls above.
    // Platforms that answer at once never call it.
    virtual void observeSettlement(std::function<void(Result)> onSettled) { (void)onSettled; }
};

} // namespace penwright
