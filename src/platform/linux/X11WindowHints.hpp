#pragma once

namespace penwright::linux_platform {

class X11Connection;

// Asks the window manager to leave `window` out of the taskbar (and the window switcher), or
// to list it again: the EWMH _NET_WM_STATE_SKIP_TASKBAR state, set on the property while the
// window is unmapped and through the window manager once it is shown.
void setSkipTaskbar(X11Connection& connection, unsigned long window, bool skip);

} // namespace penwright::linux_platform
