/*
 * Resizes an 8-bit grey image by bilinear interpolation, matching pixel centres between the input
 * and the output. The output is at least 1×1. An input with no pixels, or with fewer pixels than
 * its size needs, gives an all-white result.
 */
#include "platform/linux/ImageScaling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace penwright::linux_platform {
namespace {

// Where output index `i` samples the source: two neighbours and the weight of the second.
struct Sample {
    int first;
    int second;
    double weight;
};

// For example, scaling 4 down to 2: i = 0 maps to 0.5, which blends source 0 and 1 at weight 0.5.
// Scaling 2 up to 4: i = 0 maps to -0.25, which is clamped to 0 with weight 0, so the edges repeat
// the edge pixels.
Sample sample(int i, int outputSize, int inputSize) {
    const double position =
        (i + 0.5) * static_cast<double>(inputSize) / static_cast<double>(outputSize) - 0.5;
    const double clamped = std::clamp(position, 0.0, static_cast<double>(inputSize - 1));
    const int first = static_cast<int>(std::floor(clamped));
    // At the last index, second equals first and the weight is 0, so no read goes past the edge.
    const int second = std::min(first + 1, inputSize - 1);
    return Sample{first, second, clamped - first};
}

} // namespace

Image scaled(const Image& image, int width, int height) {
    Image result;
    result.width = std::max(width, 1);
    result.height = std::max(height, 1);
    const auto count =
        static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    // Also guards `at`, which indexes the pixels without checking.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        result.pixels.assign(count, 255);
        return result;
    }
    result.pixels.resize(count);
    const auto at = [&](int x, int y) {
        return static_cast<double>(
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)]);
    };
    auto out = result.pixels.begin();
    for (int y = 0; y < result.height; ++y) {
        const Sample row = sample(y, result.height, image.height);
        for (int x = 0; x < result.width; ++x) {
            const Sample column = sample(x, result.width, image.width);
            // Blends horizontally on both source rows, then blends those two results vertically by
            // the row weight.
            const double top = at(column.first, row.first) * (1 - column.weight) +
                               at(column.second, row.first) * column.weight;
            const double bottom = at(column.first, row.second) * (1 - column.weight) +
                                  at(column.second, row.second) * column.weight;
            const double value = top * (1 - row.weight) + bottom * row.weight;
            *out++ = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return result;
}

} // namespace penwright::linux_platform
