#pragma once

#include <functional>
#include <string_view>

typedef struct _XDisplay Display;

// Typing as a user would, key by key through XTest, into whatever has the keyboard focus; the
// benchmarks compare it with a fill.
namespace penwright::desktop_test {

// Types printable ASCII text, holding Shift for the characters the keymap puts on the shifted
// level. `betweenKeys` runs after every key: the caller's pace, with its main loop going on.
void typeText(::Display* display, std::string_view text, const std::function<void()>& betweenKeys);
// Presses and releases one key by its keysym name ("Tab").
void pressKey(::Display* display, const char* keysymName);

} // namespace penwright::desktop_test
