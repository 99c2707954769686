#pragma once

#include "platform/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace penwright {

// How far apart two rectangles are at their closest edges: 0 when they overlap or touch, the
// horizontal or vertical gap when they face each other, the corner-to-corner distance otherwise.
inline double gapDistance(const Rect& a, const Rect& b) {
    const double dx = std::max({b.minX() - a.maxX(), a.minX() - b.maxX(), 0.0});
    const double dy = std::max({b.minY() - a.maxY(), a.minY() - b.maxY(), 0.0});
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace penwright
