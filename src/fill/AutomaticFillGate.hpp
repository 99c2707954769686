#pragma once

#include "platform/Accessibility.hpp"
#include "platform/Geometry.hpp"
#include "platform/UserInput.hpp"

#include <optional>

namespace penwright {

// What an automatic fill (one the user did not ask for: focus landed on a blank field) needs
// beyond the rules of every fill. A page's scripts can move focus from field to field, onto
// hidden ones too, and read what is written there: Penwright writes unasked only into a
// control the user can see, in the window they work in, and into a web page only when the
// focus change followed their own key press or click.
namespace automatic_fill {

// The user's key press or click counts for a focus change this long after it.
inline constexpr double userInputWindow = 1.0;
// The input and the focus report travel different ways (the window system, the accessibility
// bus): the input may be read this long after the focus change it caused.
inline constexpr double inputReportSlack = 0.2;

enum class Verdict {
    allowed,
    unknownExposure,        // how the control is shown cannot be read
    notShown,               // not showing, or not visible
    emptyFrame,             // a frame of no width or height
    outsideWindow,          // its frame lies off its window's frame
    inactiveWindow,         // not in the window the user works in
    webContentWithoutInput, // in a page, and no key press or click of the user's came before
};

// Whether the focus change seen at `focusSeenAt` (on the same clock) followed the user's own
// input; false without a source of input (Wayland). Penwright's own keys (a paste's Ctrl+V)
// reach the window system as input too: none that came before `lastFillEndedAt` counts.
bool followsUserInput(const UserInputWatching* input, double focusSeenAt,
                      std::optional<double> lastFillEndedAt = std::nullopt);

// `frame` is the control's own; `frontmost` whether its application is the front one.
Verdict verdict(const std::optional<ElementExposure>& exposure, const std::optional<Rect>& frame,
                bool frontmost, bool followsUserInput);

} // namespace automatic_fill
} // namespace penwright
