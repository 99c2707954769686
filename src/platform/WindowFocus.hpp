#pragma once

#include <functional>

namespace penwright {

// Gives the keyboard back to another application's window after one of ours borrowed it (the
// Smart Paste picker reads its search text, then the value goes into the window it came from).
class WindowFocusReturning {
public:
    virtual ~WindowFocusReturning() = default;

    // Notes the window that is active now; call it before our window takes the focus.
    virtual void rememberActiveWindow() = 0;
    // Asks for the remembered window to be active again and runs `whenActive` on the main loop
    // once it is, or once waiting longer is pointless (the window is gone, or never came back):
    // `whenActive` always runs exactly once, never from inside this call.
    virtual void returnFocus(std::function<void()> whenActive) = 0;
};

} // namespace penwright
