#pragma once

#include "platform/Geometry.hpp"
#include "platform/ScreenCapture.hpp"

#include <optional>
#include <span>

namespace penwright {

// What to capture for reading the texts around a field: which display, and the strip of it.
struct OcrCapturePlan {
    Display display;
    CaptureConfiguration configuration;
};

// The pure geometry of the text-recognition fallback: a strip wide enough to hold a label to
// the left, above or to the right of the field, at the display's native pixel density.
class OcrCaptureGeometry {
public:
    OcrCaptureGeometry() = delete;

    // Points added on the left and right, and above and below, of the field frame.
    static constexpr double horizontalMargin = 180;
    static constexpr double verticalMargin = 32;

    // The first display the frame intersects, else the first display; none without displays.
    static std::optional<Display> chooseDisplay(std::span<const Display> displays,
                                                const Rect& frame);
    // The strip around the frame clipped to the display; none when it is empty or not more
    // than one point wide or high.
    static std::optional<Rect> cropRect(const Rect& frame, const Rect& displayBounds);
    // The capture of `crop` (global points) on `display`, in display-local points and pixels.
    static CaptureConfiguration configuration(const Rect& crop, const Display& display,
                                              const Rect& fieldFrame);
    // All three steps; none when nothing should be captured.
    static std::optional<OcrCapturePlan> plan(std::span<const Display> displays, const Rect& frame);
};

} // namespace penwright
