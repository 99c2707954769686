#pragma once

#include "platform/ScreenCapture.hpp"

namespace penwright::linux_platform {

// A rectangle of whole pixels in image coordinates; may reach outside the image.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Paints the part of `rect` that lies inside the image white.
void paintWhite(Image& image, const PixelRect& rect);

// Paints everything outside `rect` white: what another window shows next to the one being
// read only confuses recognition.
void paintWhiteOutside(Image& image, const PixelRect& rect);

// A white `width` × `height` image with `part` placed at (`x`, `y`): a capture that reached
// off the screen keeps its size and its pixels stay where they were asked for.
Image placedOnWhite(const Image& part, int x, int y, int width, int height);

} // namespace penwright::linux_platform
