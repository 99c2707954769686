/*
 * Synthesises key presses through XTest, one keysym at a time, and decides on Shift from the
 * keymap rather than from the character.
 */
#include "desktop/support/XTestTyping.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace penwright::desktop_test {
namespace {

void strike(::Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // If the key's unshifted level is not the wanted keysym, Shift is held around the press. On a
    // US keymap, '!' shares the key of '1', so it gets Shift.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    // Flushed so the events reach the server before betweenKeys runs or the caller goes on.
    XFlush(display);
}

} // namespace

void typeText(::Display* display, std::string_view text, const std::function<void()>& betweenKeys) {
    for (const char character : text) {
        // Printable ASCII keysyms are the characters' own codes.
        strike(display, static_cast<KeySym>(static_cast<unsigned char>(character)));
        if (betweenKeys) {
            betweenKeys();
        }
    }
}

void pressKey(::Display* display, const char* keysymName) {
    strike(display, XStringToKeysym(keysymName));
}

} // namespace penwright::desktop_test
