#pragma once

#include "platform/Geometry.hpp"

#include <optional>

// Where floating panels go, in screen coordinates with the origin at the top left (the same
// space as element frames).
namespace penwright::placement {

struct Size {
    double width = 0;
    double height = 0;
};
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Margin kept between the Smart Paste panel and the field above it, and the screen's edges.
inline constexpr double smartPasteMargin = 12;
// Distance of the fill toast below the top of the screen's visible area.
inline constexpr double toastTopOffset = 28;

// The Smart Paste panel's top-left corner: 12 points below the field, centred on it, kept 12
// points inside the visible frame; centred on the screen without a field. Absent without a
// screen (the panel stays where it is).
std::optional<Point> smartPastePanelOrigin(const std::optional<Rect>& visibleFrame, Size panel,
                                           const std::optional<Rect>& fieldFrame);

// The toast's top-left corner: centred, 28 points below the top of the visible frame.
std::optional<Point> toastOrigin(const std::optional<Rect>& visibleFrame, Size toast);

} // namespace penwright::placement
