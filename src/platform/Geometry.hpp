#pragma once

#include <algorithm>
#include <optional>

namespace penwright {

// A rectangle in screen points, origin at the top left, y growing downwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    // Grown by `dx` on the left and right and by `dy` above and below (negative shrinks).
    Rect outset(double dx, double dy) const {
        return Rect{x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
    // The common part, absent when the two do not overlap with a positive area.
    std::optional<Rect> intersection(const Rect& other) const {
        const double left = std::max(minX(), other.minX());
        const double top = std::max(minY(), other.minY());
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::min(maxY(), other.maxY());
        if (!(right > left) || !(bottom > top)) {
            return std::nullopt;
        }
        return Rect{left, top, right - left, bottom - top};
    }
    bool intersects(const Rect& other) const { return intersection(other).has_value(); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace penwright
