#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

// Questions about other clients' windows. Any of those windows may vanish at any moment: every
// query runs with X errors trapped, and a failed query gives an absent result.
namespace penwright::linux_platform::x11_windows {

// A 32-bit property's first value (CARDINAL or WINDOW).
std::optional<unsigned long> cardinal(Display* display, unsigned long window,
                                      const std::string& property);
// Every value of a 32-bit list property (_NET_CLIENT_LIST, …).
std::vector<unsigned long> cardinals(Display* display, unsigned long window,
                                     const std::string& property);
// WM_CLASS as (instance, class).
std::optional<std::pair<std::string, std::string>> wmClass(Display* display, unsigned long window);
// The window's ancestor that is a child of the root (itself when it is one); 0 on failure.
unsigned long topLevel(Display* display, unsigned long window);
// The application's own window for a top-level: itself when it carries WM_STATE or _NET_WM_PID,
// else the first descendant that does (a window manager's frame holds the client inside).
unsigned long clientWindow(Display* display, unsigned long topLevelWindow);
// The process behind a window: _NET_WM_PID, else the X server's record of the client (XRes).
std::optional<int> processId(Display* display, unsigned long window);
// The window is mapped and all its ancestors are (false also when it is gone).
bool isViewable(Display* display, unsigned long window);
// The root's children, bottom to top.
std::vector<unsigned long> topLevels(Display* display);

} // namespace penwright::linux_platform::x11_windows
