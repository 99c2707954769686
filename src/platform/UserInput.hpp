#pragma once

#include <optional>

namespace penwright {

// The user's own key presses and mouse clicks anywhere on the desktop, as the window system
// reports them: only when the latest came, never which key or where.
class UserInputWatching {
public:
    virtual ~UserInputWatching() = default;

    // When the latest key press or click came, on the scheduler's monotonic clock
    // (Scheduling::elapsedSeconds); absent while none has come.
    virtual std::optional<double> lastInputAt() const = 0;
};

} // namespace penwright
