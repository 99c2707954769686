/*
 * Computes top-left origins for the Smart Paste panel and the fill toast from the screen's visible
 * frame; both answer nothing when no frame is known.
 */
#include "app/PanelPlacement.hpp"

#include <algorithm>

namespace penwright::placement {

std::optional<Point> smartPastePanelOrigin(const std::optional<Rect>& visibleFrame, Size panel,
                                           const std::optional<Rect>& fieldFrame) {
    if (!visibleFrame) {
        return std::nullopt;
    }
    const Rect& v = *visibleFrame;
    const double midX = v.x + v.width / 2;
    const double midY = v.y + v.height / 2;
    if (!fieldFrame) {
        return Point{midX - panel.width / 2, midY - panel.height / 2};
    }
    const Rect& f = *fieldFrame;
    // The panel starts centred under the field and is then clamped inside the margins. Example:
    // frame 0,0 1440×900, panel 400×300, field at 1300,800 200×30 gives x 1200 → min(1200, 1028) =
    // 1028 and y 842 → min(842, 588) = 588.
    double x = f.x + f.width / 2 - panel.width / 2;
    double y = f.maxY() + smartPasteMargin;
    // min(max(…)) rather than clamp: a panel larger than the screen must not assert.
    x = std::min(std::max(x, v.minX() + smartPasteMargin),
                 v.maxX() - panel.width - smartPasteMargin);
    y = std::min(std::max(y, v.minY() + smartPasteMargin),
                 v.maxY() - panel.height - smartPasteMargin);
    return Point{x, y};
}

std::optional<Point> toastOrigin(const std::optional<Rect>& visibleFrame, Size toast) {
    if (!visibleFrame) {
        return std::nullopt;
    }
    return Point{visibleFrame->x + visibleFrame->width / 2 - toast.width / 2,
                 visibleFrame->minY() + toastTopOffset};
}

} // namespace penwright::placement
