/*
 * Posts Control shortcuts through XTest after checking the extension, the Control_L keycode and
 * every stroke's keycode, so a missing key sends nothing. It then polls modifierHeld() every
 * pollInterval until no modifier key is physically down, giving up after releaseTimeout_. Only
 * then are the press and release events faked and flushed. modifierHeld() compares the server's
 * modifier mapping with the pressed-key bitmap from XQueryKeymap.
 */
#include "platform/linux/X11Keyboard.hpp"

#include "platform/linux/X11Connection.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <thread>

namespace penwright::linux_platform {

X11Keyboard::X11Keyboard(X11Connection& connection, std::chrono::milliseconds releaseTimeout)
    : connection_(connection), releaseTimeout_(releaseTimeout) {}

bool X11Keyboard::modifierHeld() {
    Display* display = connection_.display();
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) {
        return false;
    }
    // 32 bytes hold 256 bits, one per keycode: keycode 37 is byte 4, bit 5.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    bool held = false;
    // 8 modifiers times max_keypermod slots. A zero keycode is an unused slot and never counts.
    for (int i = 0; i < 8 * map->max_keypermod && !held; ++i) {
        const KeyCode code = map->modifiermap[i];
        // Lock modifiers (CapsLock, NumLock) are a state, not a held key: only a key that is
        // physically down counts, and a lock key is down only while being pressed.
        held = code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    }
    XFreeModifiermap(map);
    return held;
}

bool X11Keyboard::postPasteShortcut() {
    return post({{XK_v, true}});
}

bool X11Keyboard::postClearShortcut() {
    return post({{XK_a, true}, {XK_BackSpace, false}});
}

bool X11Keyboard::post(std::initializer_list<Stroke> strokes) {
    Display* display = connection_.display();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == 0) {
        return false;
    }
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    if (control == 0) {
        return false;
    }
    for (const Stroke& stroke : strokes) {
        // Checked before waiting, so a missing key fails at once instead of after the poll.
        if (XKeysymToKeycode(display, stroke.keysym) == 0) {
            return false;
        }
    }
    // The one brief, bounded block: until the user lets go of the shortcut's modifiers.
    const auto deadline = std::chrono::steady_clock::now() + releaseTimeout_;
    // With the defaults, this is at most about 100 polls of 5 ms within 500 ms.
    while (modifierHeld()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    for (const Stroke& stroke : strokes) {
        const KeyCode key = XKeysymToKeycode(display, stroke.keysym);
        if (stroke.withControl) {
            // Control_L wraps each stroke that needs Control, pressed before the key and released
            // after it.
            XTestFakeKeyEvent(display, control, True, CurrentTime);
        }
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        if (stroke.withControl) {
            XTestFakeKeyEvent(display, control, False, CurrentTime);
        }
    }
    // The events are sent without waiting for the server, so true means posted, not confirmed.
    XFlush(display);
    return true;
}

} // namespace penwright::linux_platform
