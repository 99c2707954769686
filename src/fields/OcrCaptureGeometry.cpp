/*
 * Computes what to capture when reading the text around a field. plan picks a display the field
 * frame overlaps, widens the frame by the fixed margins and clips it to that display, then turns
 * the clip into display-local points and output pixel counts. Each step can end the plan with no
 * result, and each later step relies on the earlier one having produced a display and a non-empty
 * crop.
 */
#include "fields/OcrCaptureGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace penwright {
namespace {

// Output pixels for `points` at `scale`: truncated, never below one. The crop lies inside the
// display, so the count never exceeds the display's own pixels.
int pixelCount(double points, double scale) {
    const double pixels = std::trunc(points * scale);
    // The negated test sends both values below one and NaN to one pixel, so a degenerate scale
    // still yields a usable size.
    if (!(pixels >= 1)) {
        return 1;
    }
    // Capping at one billion keeps the conversion to int in range whatever the scale.
    return static_cast<int>(std::min(pixels, 1e9));
}

} // namespace

std::optional<Display> OcrCaptureGeometry::chooseDisplay(std::span<const Display> displays,
                                                         const Rect& frame) {
    if (displays.empty()) {
        return std::nullopt;
    }
    const auto hit = std::find_if(displays.begin(), displays.end(), [&](const Display& display) {
        return display.bounds.intersects(frame);
    });
    // With no overlapping display the first one is still returned; cropRect then decides whether
    // any of the widened frame lies on it.
    return hit != displays.end() ? *hit : displays.front();
}

std::optional<Rect> OcrCaptureGeometry::cropRect(const Rect& frame, const Rect& displayBounds) {
    // Example: a 100 by 20 frame at (400, 300) becomes 460 by 84 at (220, 268) before clipping to
    // the display.
    const auto crop = frame.outset(horizontalMargin, verticalMargin).intersection(displayBounds);
    // The negated comparisons also reject NaN widths and heights.
    if (!crop || !(crop->width > 1) || !(crop->height > 1)) {
        return std::nullopt;
    }
    return crop;
}

CaptureConfiguration OcrCaptureGeometry::configuration(const Rect& crop, const Display& display,
                                                       const Rect& fieldFrame) {
    // Example: 2880 pixels over 1440 points gives a scale of 2; the floor of one point avoids
    // division by zero for empty bounds.
    const double scaleX = display.pixelsWide / std::max(display.bounds.width, 1.0);
    const double scaleY = display.pixelsHigh / std::max(display.bounds.height, 1.0);
    CaptureConfiguration configuration;
    // The source rectangle is relative to the display's origin, so a crop at global x 1660 on a
    // display starting at 1440 becomes x 220.
    configuration.sourceRect = Rect{crop.minX() - display.bounds.minX(),
                                    crop.minY() - display.bounds.minY(), crop.width, crop.height};
    // Example: 460 points at scale 2 gives 920 output pixels.
    configuration.width = pixelCount(crop.width, scaleX);
    configuration.height = pixelCount(crop.height, scaleY);
    configuration.showsCursor = false;
    configuration.fieldFrame = fieldFrame;
    return configuration;
}

std::optional<OcrCapturePlan> OcrCaptureGeometry::plan(std::span<const Display> displays,
                                                       const Rect& frame) {
    const auto display = chooseDisplay(displays, frame);
    if (!display) {
        return std::nullopt;
    }
    const auto crop = cropRect(frame, display->bounds);
    if (!crop) {
        return std::nullopt;
    }
    return OcrCapturePlan{*display, configuration(*crop, *display, frame)};
}

} // namespace penwright
