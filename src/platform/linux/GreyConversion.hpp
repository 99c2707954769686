#pragma once

#include "platform/ScreenCapture.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace penwright::linux_platform {

// How a true-colour image lays out its pixels: the memory layout of an X image.
struct PixelLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 24 or 32
    int bytesPerLine = 0;
    bool mostSignificantByteFirst = false;
    unsigned long redMask = 0;
    unsigned long greenMask = 0;
    unsigned long blueMask = 0;
};

// The image as 8-bit grey (luma of the three channels). Absent for any layout other than 24 or
// 32 bits per pixel with three non-empty channel masks, or when `data` is too short.
std::optional<Image> greyFromTrueColor(std::span<const std::uint8_t> data,
                                       const PixelLayout& layout);

} // namespace penwright::linux_platform
