#pragma once

#include "platform/Geometry.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/linux/ImageMasking.hpp"

#include <optional>
#include <utility>

namespace penwright::linux_platform {

// Where a capture of a display lies in the pixels of its X screen (root window coordinates).
struct CaptureArea {
    PixelRect requested; // the source rectangle in whole pixels, possibly reaching off-screen
    PixelRect onScreen;  // its part on the screen, which is what can be read
    Rect displayBounds;  // the display in global points
    double scaleX = 1;   // pixels per point
    double scaleY = 1;

    // A rectangle in global points as pixels of the captured image (whose origin is the
    // requested rectangle's); whole pixels covering it.
    PixelRect imageRect(const Rect& global) const;
    // A point in global points as a root pixel.
    std::pair<int, int> rootPoint(double x, double y) const;

    // The capture `configuration` asks for on a screen of `screenWidth` × `screenHeight`
    // pixels. Absent when no part of it lies on the screen.
    static std::optional<CaptureArea> of(const Display& display,
                                         const CaptureConfiguration& configuration, int screenWidth,
                                         int screenHeight);
};

} // namespace penwright::linux_platform
