#pragma once

#include "platform/Geometry.hpp"

#include <optional>

class QScreen;
class QRect;

// Where the floating panels may go.
namespace penwright::ui::panels {

// A screen's area free of panels and docks (on X11 Qt reads _NET_WORKAREA).
std::optional<Rect> workArea(const QScreen* screen);
Rect toRect(const QRect& rect);

} // namespace penwright::ui::panels
