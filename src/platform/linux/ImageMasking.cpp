/*
 * White-out helpers for 8-bit grey images. Every fill goes through fillRows, which clamps the
 * rectangle to the image, so any rectangle reaching outside the image is cut to it. placedOnWhite
 * copies the overlapping part of an image, row by row, onto a white canvas.
 */
#include "platform/linux/ImageMasking.hpp"

#include <algorithm>
#include <cstdint>

namespace penwright::linux_platform {
namespace {

constexpr std::uint8_t white = 255;

// Clamping makes any band outside the image empty: top >= bottom runs no rows, and left >= right
// returns at once.
void fillRows(Image& image, int top, int bottom, int left, int right) {
    left = std::clamp(left, 0, image.width);
    right = std::clamp(right, 0, image.width);
    top = std::clamp(top, 0, image.height);
    bottom = std::clamp(bottom, 0, image.height);
    if (left >= right) {
        return;
    }
    for (int y = top; y < bottom; ++y) {
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        std::fill(row + left, row + right, white);
    }
}

} // namespace

void paintWhite(Image& image, const PixelRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    fillRows(image, rect.y, rect.y + rect.height, rect.x, rect.x + rect.width);
}

void paintWhiteOutside(Image& image, const PixelRect& rect) {
    // An empty rectangle keeps nothing, so the whole image turns white.
    if (rect.width <= 0 || rect.height <= 0) {
        fillRows(image, 0, image.height, 0, image.width);
        return;
    }
    const int top = std::clamp(rect.y, 0, image.height);
    // For a 10×10 image and the rect (2,3,4,4), rows 0–2 and 7–9 are filled whole, and rows 3–6
    // only in columns 0–1 and 6–9. Clamping bottom to at least top keeps the bands from
    // overlapping.
    const int bottom = std::clamp(rect.y + rect.height, top, image.height);
    fillRows(image, 0, top, 0, image.width);
    fillRows(image, bottom, image.height, 0, image.width);
    fillRows(image, top, bottom, 0, rect.x);
    fillRows(image, top, bottom, rect.x + rect.width, image.width);
}

Image placedOnWhite(const Image& part, int x, int y, int width, int height) {
    Image canvas;
    canvas.width = std::max(width, 0);
    canvas.height = std::max(height, 0);
    canvas.pixels.assign(
        static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height), white);
    // The columns are clipped to the canvas. With x = -3, a part 5 wide and a canvas 4 wide, part
    // columns 3–4 land on canvas columns 0–1.
    const int left = std::max(x, 0);
    const int right = std::min(x + part.width, canvas.width);
    for (int row = std::max(y, 0); row < std::min(y + part.height, canvas.height) && left < right;
         ++row) {
        const auto from =
            part.pixels.begin() + static_cast<std::ptrdiff_t>(row - y) * part.width + (left - x);
        std::copy(from, from + (right - left),
                  canvas.pixels.begin() + static_cast<std::ptrdiff_t>(row) * canvas.width + left);
    }
    return canvas;
}

} // namespace penwright::linux_platform
