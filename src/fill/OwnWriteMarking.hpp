#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace penwright {

// The clipboard monitor as seen by the code that writes to the pasteboard itself: such writes
// must not be captured as copies the user made.
class OwnWriteMarking {
public:
    virtual ~OwnWriteMarking() = default;

    // Skip this change count once, and the text (up to spacing) for a few seconds.
    virtual void markOwnWrite(std::optional<std::int64_t> changeCount,
                              std::optional<std::string> value) = 0;
    // Skip this change count once (a write that left the pasteboard empty).
    virtual void ignoreChangeCount(std::int64_t changeCount) = 0;
};

} // namespace penwright
