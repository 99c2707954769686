#pragma once

#include "platform/Pasteboard.hpp"

#include <chrono>
#include <initializer_list>

namespace penwright::linux_platform {

class X11Connection;

// Synthetic Ctrl+V (and Ctrl+A, BackSpace) through the XTest extension.
//
// A modifier still held (typically from the shortcut that started the paste) would turn the
// keystroke into another one (Ctrl+Alt+V, Ctrl+Shift+V, …) and nothing would paste. So the
// keystroke is posted only once no modifier key is down: the keyboard is polled for up to
// `releaseTimeout`. That poll is the one place the main loop blocks, briefly and bounded; when
// the modifiers stay down, nothing is posted.
class X11Keyboard final : public KeyboardSynthesizing {
public:
    static constexpr std::chrono::milliseconds defaultReleaseTimeout{500};
    static constexpr std::chrono::milliseconds pollInterval{5};

    explicit X11Keyboard(X11Connection& connection,
                         std::chrono::milliseconds releaseTimeout = defaultReleaseTimeout);

    // False when XTest is missing, the keys are not on the keyboard, or a modifier stays held.
    bool postPasteShortcut() override;
    bool postClearShortcut() override;

    // Whether any key that acts as a modifier is down right now.
    bool modifierHeld();

private:
    // One key, with Control held when `withControl`.
    struct Stroke {
        unsigned long keysym;
        bool withControl;
    };
    bool post(std::initializer_list<Stroke> strokes);

    X11Connection& connection_;
    std::chrono::milliseconds releaseTimeout_;
};

} // namespace penwright::linux_platform
