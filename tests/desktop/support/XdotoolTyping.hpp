#pragma once

#include <functional>
#include <string_view>

// Typing with the `xdotool type` program, the way scripts type into other applications; the
// benchmarks set it beside our XTest typing and a fill.
namespace penwright::desktop_test {

// Runs `xdotool type --delay DELAY TEXT` on the current display, into whatever has the keyboard
// focus. `whileRunning` is called repeatedly until xdotool has exited: the caller's main loop
// goes on meanwhile. False when xdotool could not be started or did not exit cleanly.
bool xdotoolType(std::string_view text, int delayMilliseconds,
                 const std::function<void()>& whileRunning);

} // namespace penwright::desktop_test
