#pragma once

#include "platform/Pasteboard.hpp"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>

struct wl_proxy;

namespace penwright::linux_platform {

class WaylandConnection;

// Synthetic Ctrl+V (and Ctrl+A, BackSpace) through the virtual-keyboard protocol of wlroots
// compositors (sway and others): a keyboard of our own on the seat, with the "us" layout's
// keymap, whose keys go to the focused window.
//
// The compositor applies a keyboard's own modifier state to its keys, so a modifier the user
// still holds from a shortcut does not change the keystroke: each posting first releases every
// modifier of ours, and Control is pressed only around its key. A compositor may refuse the
// keyboard: that is a protocol error, which ends the whole connection, so this keyboard is
// best given a connection of its own.
class WlrVirtualKeyboard final : public KeyboardSynthesizing {
public:
    enum class State {
        ready,
        notOffered, // no virtual-keyboard manager or no seat on this compositor
        noKeymap,   // xkbcommon could not compile the keymap
        refused,    // the compositor refused the keyboard or the connection ended
    };

    static constexpr std::chrono::milliseconds defaultTimeout{1000};

    // Whether the compositor offers the protocol (and a seat) on this connection.
    static bool available(const WaylandConnection& connection);

    // Creates the keyboard and uploads its keymap, waiting at most `timeout` for the
    // compositor's answer; state() tells whether it can be used.
    explicit WlrVirtualKeyboard(WaylandConnection& connection,
                                std::chrono::milliseconds timeout = defaultTimeout);
    ~WlrVirtualKeyboard() override;
    WlrVirtualKeyboard(const WlrVirtualKeyboard&) = delete;
    WlrVirtualKeyboard& operator=(const WlrVirtualKeyboard&) = delete;

    // False unless state() is ready (and stays so once the compositor took the keys).
    bool postPasteShortcut() override;
    bool postClearShortcut() override;

    State state();

private:
    struct Stroke {
        std::uint32_t evdevCode;
        bool withControl;
    };
    bool post(std::initializer_list<Stroke> strokes);
    bool uploadKeymap();

    WaylandConnection& connection_;
    std::chrono::milliseconds timeout_;
    wl_proxy* manager_ = nullptr;
    wl_proxy* keyboard_ = nullptr;
    std::uint32_t controlMask_ = 0;
    State state_ = State::notOffered;
};

} // namespace penwright::linux_platform
