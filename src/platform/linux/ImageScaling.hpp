#pragma once

#include "platform/ScreenCapture.hpp"

namespace penwright::linux_platform {

// The image resampled to `width` × `height` (bilinear, pixel centres aligned); sizes below one
// count as one. An empty image gives a white one.
Image scaled(const Image& image, int width, int height);

} // namespace penwright::linux_platform
