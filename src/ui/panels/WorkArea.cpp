/*
 * Turns a screen's available geometry into a placement Rect; a null screen yields no value, and
 * the integer position and size become doubles unchanged.
 */
#include "ui/panels/WorkArea.hpp"

#include <QScreen>

namespace penwright::ui::panels {

std::optional<Rect> workArea(const QScreen* screen) {
    if (screen == nullptr) {
        return std::nullopt;
    }
    return toRect(screen->availableGeometry());
}

Rect toRect(const QRect& rect) {
    return Rect{static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

} // namespace penwright::ui::panels
