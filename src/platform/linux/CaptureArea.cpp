/*
 * Converts between global display coordinates and pixel coordinates of a screen capture. of
 * derives a scale for each axis from the display's size in points and in pixels, rounds the
 * configured source rect outward to pixels and clips it to the screen. imageRect and rootPoint
 * then use the same scale and display origin: imageRect gives a pixel rect relative to the
 * requested area's origin, and rootPoint gives a point relative to the screen.
 */
#include "platform/linux/CaptureArea.hpp"

#include <algorithm>
#include <cmath>

namespace penwright::linux_platform {
namespace {

// Pixel coordinates stay far inside int; the clamp only guards against absurd input.
int pixel(double value) {
    // Clamping before the cast matters, because converting a double outside int's range to int is
    // undefined.
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

// Rounds outward so every partly covered pixel is included: left 10.4 and right 20.2 give x 10 and
// width 11.
PixelRect covering(double left, double top, double right, double bottom) {
    const int x = pixel(std::floor(left));
    const int y = pixel(std::floor(top));
    return PixelRect{x, y, pixel(std::ceil(right)) - x, pixel(std::ceil(bottom)) - y};
}

} // namespace

PixelRect CaptureArea::imageRect(const Rect& global) const {
    const double left = (global.minX() - displayBounds.minX()) * scaleX;
    const double top = (global.minY() - displayBounds.minY()) * scaleY;
    const PixelRect root =
        covering(left, top, left + global.width * scaleX, top + global.height * scaleY);
    // Relative to the unclipped requested rect: with requested.x 100, a root x of 130 becomes 30.
    return PixelRect{root.x - requested.x, root.y - requested.y, root.width, root.height};
}

std::pair<int, int> CaptureArea::rootPoint(double x, double y) const {
    return {pixel(std::floor((x - displayBounds.minX()) * scaleX)),
            pixel(std::floor((y - displayBounds.minY()) * scaleY))};
}

std::optional<CaptureArea> CaptureArea::of(const Display& display,
                                           const CaptureConfiguration& configuration,
                                           int screenWidth, int screenHeight) {
    CaptureArea area;
    area.displayBounds = display.bounds;
    // The max keeps a zero-width display from dividing by zero; 2560 pixels over 1280 points gives
    // a scale of 2.
    area.scaleX = display.pixelsWide / std::max(display.bounds.width, 1.0);
    area.scaleY = display.pixelsHigh / std::max(display.bounds.height, 1.0);
    const Rect& source = configuration.sourceRect;
    // The source rect is scaled without subtracting the display origin, so it is taken as relative
    // to the display.
    area.requested = covering(source.minX() * area.scaleX, source.minY() * area.scaleY,
                              source.maxX() * area.scaleX, source.maxY() * area.scaleY);
    const int left = std::max(area.requested.x, 0);
    const int top = std::max(area.requested.y, 0);
    const int right = std::min(area.requested.x + area.requested.width, screenWidth);
    const int bottom = std::min(area.requested.y + area.requested.height, screenHeight);
    // A request wholly off screen gives nothing: x -50 with width 40 ends at -10, which is not
    // right of 0.
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    // onScreen holds the clipped part, while requested stays unclipped so the offsets from
    // imageRect keep the full request's origin.
    area.onScreen = PixelRect{left, top, right - left, bottom - top};
    return area;
}

} // namespace penwright::linux_platform
