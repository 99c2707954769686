/*
 * Converts the raw bytes of a true-colour X image into an 8-bit grey Image. First it checks the
 * layout, the masks and the data length. Then it puts each pixel value together from its bytes in
 * the stated byte order, scales every channel to 0..255 and combines the three into luma.
 */
#include "platform/linux/GreyConversion.hpp"

#include <bit>

namespace penwright::linux_platform {
namespace {

// One colour channel taken out of a pixel value, stretched to 0..255.
struct Channel {
    unsigned long mask;
    int shift;
    unsigned long maximum;

    // For example, mask 0xff0000 gives shift 16 and maximum 255, and the 5-bit mask 0xf800 gives
    // shift 11 and maximum 31. The caller rejects zero masks before building one.
    explicit Channel(unsigned long channelMask)
        : mask(channelMask), shift(std::countr_zero(channelMask)),
          maximum(channelMask >> std::countr_zero(channelMask)) {}

    // Integer division truncates: in a 5-bit channel, 31 maps to 255 and 16 maps to 4080/31 = 131.
    std::uint32_t value(unsigned long pixel) const {
        return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / maximum);
    }
};

// Once shifted down, a run of ones plus one shares no bits with itself: 0x0ff0 gives 0xff & 0x100
// = 0, true; 0x0f0f gives 0xf0f & 0xf10 = 0xf00, false.
bool isContiguous(unsigned long mask) {
    const unsigned long shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

} // namespace

std::optional<Image> greyFromTrueColor(std::span<const std::uint8_t> data,
                                       const PixelLayout& layout) {
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    if ((layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) || layout.width <= 0 ||
        layout.height <= 0 || layout.bytesPerLine < layout.width * bytesPerPixel) {
        return std::nullopt;
    }
    for (const unsigned long mask : {layout.redMask, layout.greenMask, layout.blueMask}) {
        if (mask == 0 || !isContiguous(mask)) {
            return std::nullopt;
        }
    }
    const auto rows = static_cast<std::size_t>(layout.height);
    const auto stride = static_cast<std::size_t>(layout.bytesPerLine);
    // The last row needs only its own pixels, not a full stride: two rows of width 3 at 4 bytes
    // with stride 16 need 16 + 12 = 28 bytes.
    if (data.size() <
        (rows - 1) * stride + static_cast<std::size_t>(layout.width * bytesPerPixel)) {
        return std::nullopt;
    }
    const Channel red(layout.redMask);
    const Channel green(layout.greenMask);
    const Channel blue(layout.blueMask);

    Image image;
    image.width = layout.width;
    image.height = layout.height;
    image.pixels.resize(rows * static_cast<std::size_t>(layout.width));
    auto out = image.pixels.begin();
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* pixel = data.data() + y * stride;
        for (int x = 0; x < layout.width; ++x, pixel += bytesPerPixel) {
            unsigned long value = 0;
            for (int i = 0; i < bytesPerPixel; ++i) {
                // With the least significant byte first, the last byte is read first and so ends
                // up most significant.
                const int index = layout.mostSignificantByteFirst ? i : bytesPerPixel - 1 - i;
                value = (value << 8) | pixel[index];
            }
            // ITU-R BT.601 luma weights, in thousandths.
            const std::uint32_t luma = (299 * red.value(value) + 587 * green.value(value) +
                                        114 * blue.value(value) + 500) /
                                       1000;
            *out++ = static_cast<std::uint8_t>(luma);
        }
    }
    return image;
}

} // namespace penwright::linux_platform
