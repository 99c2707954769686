#pragma once

#include "platform/linux/WaylandConnection.hpp"
#include "platform/linux/WlrDataControlPasteboard.hpp"
#include "platform/linux/WlrVirtualKeyboard.hpp"

#include <memory>

typedef struct _GMainContext GMainContext;

namespace penwright::linux_platform {

// The clipboard and the paste keystroke on a wlroots compositor (sway, …), for a composition
// root to use where they are offered. Each has a connection of its own: a compositor that
// refuses the virtual keyboard ends that connection with a protocol error, and the clipboard
// must outlive that.
struct WlrBackends {
    std::unique_ptr<WaylandConnection> clipboardConnection;
    // Null where the compositor offers no data-control.
    std::unique_ptr<WlrDataControlPasteboard> pasteboard;
    std::unique_ptr<WaylandConnection> keyboardConnection;
    // Null unless keyboardState is ready.
    std::unique_ptr<WlrVirtualKeyboard> keyboard;
    WlrVirtualKeyboard::State keyboardState = WlrVirtualKeyboard::State::notOffered;

    // Both as far as the session allows; all null when no Wayland compositor answers.
    static WlrBackends open(GMainContext* context = nullptr);
};

} // namespace penwright::linux_platform
