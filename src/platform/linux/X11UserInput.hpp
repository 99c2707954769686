#pragma once

#include "platform/Scheduling.hpp"
#include "platform/UserInput.hpp"

#include <memory>
#include <optional>

namespace penwright::linux_platform {

class X11Connection;

// The user's key presses and clicks on an X11 display, from XInput2 raw events selected on the
// root window: every device's presses reach us, whichever window has the focus, and no grab is
// taken. Only when the latest came is kept (on `scheduler`'s monotonic clock), never which key.
// Scroll-wheel "buttons" do not count: a page can move focus on scrolling. The events come
// through the connection's handlers on the main loop.
class X11UserInput final : public UserInputWatching {
public:
    // Absent when the server offers no XInput 2.2 (raw events reach every client from 2.1 on;
    // 2.2 is the version asked for).
    static std::unique_ptr<X11UserInput> open(X11Connection& connection, Scheduling& scheduler);
    ~X11UserInput() override;
    X11UserInput(const X11UserInput&) = delete;
    X11UserInput& operator=(const X11UserInput&) = delete;

    std::optional<double> lastInputAt() const override { return last_; }

private:
    X11UserInput(X11Connection& connection, Scheduling& scheduler, int opcode);

    X11Connection& connection_;
    Scheduling& scheduler_;
    int opcode_;
    int handlerId_ = 0;
    std::optional<double> last_;
};

} // namespace penwright::linux_platform
