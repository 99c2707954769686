#include "platform/linux/WlrBackends.hpp"

namespace penwright::linux_platform {

WlrBackends WlrBackends::open(GMainContext* context) {
    WlrBackends backends;
    backends.clipboardConnection = WaylandConnection::open(context);
    if (backends.clipboardConnection) {
        backends.pasteboard = WlrDataControlPasteboard::create(*backends.clipboardConnection);
    }
    auto keyboardConnection = WaylandConnection::open(context);
    if (keyboardConnection && WlrVirtualKeyboard::available(*keyboardConnection)) {
        auto keyboard = std::make_unique<WlrVirtualKeyboard>(*keyboardConnection);
        backends.keyboardState = keyboard->state();
        if (backends.keyboardState == WlrVirtualKeyboard::State::ready) {
            backends.keyboard = std::move(keyboard);
            backends.keyboardConnection = std::move(keyboardConnection);
        }
    }
    return backends;
}

} // namespace penwright::linux_platform
