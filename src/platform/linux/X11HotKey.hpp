#pragma once

#include "platform/HotKey.hpp"
#include "platform/Scheduling.hpp"

#include <functional>

namespace penwright::linux_platform {

class X11Connection;

// The desktop-wide shortcut on X11: a passive key grab on the root window, so the X server
// sends us the key wherever the focus is. The grab is taken for every combination of the lock
// modifiers (CapsLock, NumLock) on top of the shortcut's own, or a switched-on lock key would
// hide the shortcut. Another client holding any of those combinations refuses the whole
// registration.
//
// A press is handed to the handler from the main loop, never from inside the X event dispatch
// that read it: the handler opens windows and reads the clipboard, which dispatch events too.
class X11HotKey final : public HotKeyRegistering {
public:
    // Super+Shift+V.
    static constexpr unsigned long defaultKeySym = 0x0076;        // XK_v
    static constexpr unsigned int defaultModifiers = 0x40 | 0x01; // Mod4Mask | ShiftMask
    // A keysym the keyboard cannot produce.
    static constexpr std::int32_t unmappedKeyStatus = -9870;

    X11HotKey(X11Connection& connection, Scheduling& scheduler,
              unsigned long keySym = defaultKeySym, unsigned int modifiers = defaultModifiers);
    ~X11HotKey() override;
    X11HotKey(const X11HotKey&) = delete;
    X11HotKey& operator=(const X11HotKey&) = delete;

    // Registering again replaces the handler (and takes the grab anew). Refusals: another
    // client's grab gives alreadyRegisteredStatus; any other X error its negated error code.
    Result registerHotKey(std::function<void()> onPressed) override;
    void unregisterHotKey() override;

private:
    // Releases every combination: the shortcut's modifiers with each subset of the lock masks.
    void ungrabAll();

    X11Connection& connection_;
    Scheduling& scheduler_;
    unsigned long keySym_;
    unsigned int modifiers_;
    unsigned int keyCode_ = 0;
    unsigned int numLockMask_ = 0;
    int handlerId_ = 0;
    std::function<void()> onPressed_;
    ScopedTimer pendingPress_; // a press waiting for the main loop
};

} // namespace penwright::linux_platform
