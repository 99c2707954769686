/*
 * Registers a desktop-wide shortcut by grabbing its keycode on the root window for the modifiers
 * combined with each of four lock combinations, all under one error trap. The trap's first error
 * decides the result. On success, a connection handler matches key events for that keycode whose
 * state, ignoring lock bits, equals the modifiers exactly. It then defers the callback through the
 * scheduler with zero delay. unregisterHotKey undoes all of this, and the destructor calls it.
 */
#include "platform/linux/X11HotKey.hpp"

#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <array>

namespace penwright::linux_platform {
namespace {

// The modifier bit that NumLock sets on this keyboard (Mod2 on nearly every layout).
unsigned int numLockMask(Display* display) {
    // Zero when no key on this keyboard produces Num_Lock.
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned int mask = 0;
    if (map != nullptr && numLock != 0) {
        // modifiermap holds 8 rows of max_keypermod keycodes, one row per modifier bit, so row 4
        // gives 1 << 4, which is Mod2Mask. The outer loop stops at the first row that holds
        // NumLock.
        for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) {
                    mask = 1U << modifier;
                    break;
                }
            }
        }
    }
    if (map != nullptr) {
        XFreeModifiermap(map);
    }
    return mask != 0 ? mask : Mod2Mask;
}

// No lock, CapsLock, NumLock, and both.
std::array<unsigned int, 4> lockCombinations(unsigned int numLock) {
    return {0U, LockMask, numLock, LockMask | numLock};
}

} // namespace

X11HotKey::X11HotKey(X11Connection& connection, Scheduling& scheduler, unsigned long keySym,
                     unsigned int modifiers)
    : connection_(connection), scheduler_(scheduler), keySym_(keySym), modifiers_(modifiers) {}

X11HotKey::~X11HotKey() {
    unregisterHotKey();
}

HotKeyRegistering::Result X11HotKey::registerHotKey(std::function<void()> onPressed) {
    // Drops any earlier grab and handler first, so registering again replaces them.
    unregisterHotKey();
    Display* display = connection_.display();
    keyCode_ = XKeysymToKeycode(display, static_cast<KeySym>(keySym_));
    // No grab has been made yet, so there is nothing to give back.
    if (keyCode_ == 0) {
        return {false, unmappedKeyStatus};
    }
    numLockMask_ = numLockMask(display);
    const Window root = connection_.rootWindow();
    int error = Success;
    {
        X11ErrorTrap trap(display);
        for (const unsigned int locks : lockCombinations(numLockMask_)) {
            XGrabKey(display, static_cast<int>(keyCode_), modifiers_ | locks, root, False,
                     GrabModeAsync, GrabModeAsync);
        }
        // firstError() syncs, so the answers to all four grabs are in before the trap ends.
        error = trap.firstError();
    }
    if (error != Success) {
        // Some combinations may have been granted before the refusal: give them back.
        ungrabAll();
        keyCode_ = 0;
        // BadAccess means another client holds a combination. Any other code is negated, so 2
        // becomes -2.
        return {false, error == BadAccess ? alreadyRegisteredStatus : -error};
    }
    onPressed_ = std::move(onPressed);
    handlerId_ = connection_.addHandler([this](XEvent& event) {
        // Exact match after masking the lock bits, so an extra Control or Alt does not trigger.
        // Matching releases are consumed too.
        if ((event.type != KeyPress && event.type != KeyRelease) ||
            event.xkey.window != connection_.rootWindow() || event.xkey.keycode != keyCode_ ||
            (event.xkey.state & ~(LockMask | numLockMask_)) != modifiers_) {
            return false;
        }
        // At most one press waits for the main loop. A second press before the timer fires is
        // consumed but dropped. pendingPress_ is emptied before the handler runs, so a press
        // arriving during the handler can be scheduled again.
        if (event.type == KeyPress && onPressed_ && !pendingPress_) {
            pendingPress_ = ScopedTimer(scheduler_, scheduler_.schedule(0, [this] {
                (void)pendingPress_.release();
                // The handler may unregister (or replace) the shortcut while it runs.
                const auto handler = onPressed_;
                if (handler) {
                    handler();
                }
            }));
        }
        return true;
    });
    return {true, std::nullopt};
}

void X11HotKey::unregisterHotKey() {
    if (handlerId_ != 0) {
        connection_.removeHandler(handlerId_);
        handlerId_ = 0;
    }
    // With onPressed_ cleared, even a press still scheduled finds no handler to call.
    onPressed_ = nullptr;
    pendingPress_.reset();
    // A nonzero keyCode_ marks grabs as held. The ungrabs reuse the numLockMask_ found at
    // registration.
    if (keyCode_ != 0) {
        ungrabAll();
        keyCode_ = 0;
    }
}

void X11HotKey::ungrabAll() {
    Display* display = connection_.display();
    // Errors from the ungrabs are absorbed by the trap instead of reaching Xlib's default handler.
    X11ErrorTrap trap(display);
    for (const unsigned int locks : lockCombinations(numLockMask_)) {
        XUngrabKey(display, static_cast<int>(keyCode_), modifiers_ | locks,
                   connection_.rootWindow());
    }
}

} // namespace penwright::linux_platform
