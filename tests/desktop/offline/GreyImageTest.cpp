/*
 * Tests the pure image helpers of the Linux capture path. They cover converting raw true-colour
 * pixel data to grey, whitening inside or outside a rectangle, placing a partial capture on a
 * white canvas, scaling with interpolation, and mapping a requested capture rectangle in points
 * onto screen pixels and image coordinates. Images are one byte per pixel, stored row by row at
 * index y * width + x. The `numbered` image stores each pixel's own position in it, so a test can
 * tell from the surviving values exactly which pixels were changed or kept.
 */
#include "platform/linux/CaptureArea.hpp"
#include "platform/linux/GreyConversion.hpp"
#include "platform/linux/ImageMasking.hpp"
#include "platform/linux/ImageScaling.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Pixels as an X server lays out a 24-bit true-colour visual in 32 bits: 0x00RRGGBB in the
// given byte order, rows padded to `stride` bytes with junk.
std::vector<std::uint8_t> pixels32(const std::vector<Rgb>& row, int rows, int stride,
                                   bool msbFirst) {
    // Every byte starts as 0xAB, so the padding at the end of each row is junk that the conversion
    // has to skip by using the stride.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(stride * rows), 0xAB);
    for (int y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < row.size(); ++x) {
            // These bytes are in most-significant-first order; LSB order reverses them. For
            // example, pure red in LSB order is stored as 0, 0, 255, 0.
            const std::uint8_t bytes[4] = {0x00, row[x].red, row[x].green, row[x].blue};
            for (int i = 0; i < 4; ++i) {
                data[static_cast<std::size_t>(y * stride) + x * 4 + static_cast<std::size_t>(i)] =
                    msbFirst ? bytes[i] : bytes[3 - i];
            }
        }
    }
    return data;
}

PixelLayout layout32(int width, int height, int stride, bool msbFirst) {
    // The masks are the usual 8-bit red, green and blue positions within 0x00RRGGBB.
    return PixelLayout{width, height, 32, stride, msbFirst, 0xFF0000, 0x00FF00, 0x0000FF};
}

const std::vector<Rgb> colours{{255, 255, 255}, {0, 0, 0},   {255, 0, 0},
                               {0, 255, 0},     {0, 0, 255}, {128, 128, 128}};
// BT.601 luma of the colours above.
const std::vector<std::uint8_t> lumas{255, 0, 76, 150, 29, 128};

TEST(GreyConversion, ConvertsThirtyTwoBitPixelsInEitherByteOrderAcrossPaddedRows) {
    for (const bool msbFirst : {false, true}) {
        SCOPED_TRACE(msbFirst ? "MSB first" : "LSB first");
        const int width = static_cast<int>(colours.size());
        // Each row carries 8 bytes of padding past its 6 * 4 bytes of pixels.
        const int stride = width * 4 + 8;
        const auto data = pixels32(colours, 3, stride, msbFirst);
        const auto image = greyFromTrueColor(data, layout32(width, 3, stride, msbFirst));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, 3);
        std::vector<std::uint8_t> expected;
        for (int y = 0; y < 3; ++y) {
            expected.insert(expected.end(), lumas.begin(), lumas.end());
        }
        EXPECT_EQ(image->pixels, expected);
    }
}

TEST(GreyConversion, ReadsPackedTwentyFourBitPixelsAndNarrowChannels) {
    // 24 bits per pixel, LSB first: blue, green, red.
    const std::vector<std::uint8_t> packed{0, 0, 255, 0, 255, 0, 255, 255, 255};
    const auto image =
        greyFromTrueColor(packed, PixelLayout{3, 1, 24, 9, false, 0xFF0000, 0x00FF00, 0x0000FF});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{76, 150, 255}));

    // A 10-bit-per-channel visual (0x3FF masks): full channels still reach 255.
    const std::uint32_t white10 = 0x3FFFFFFF;
    const std::uint32_t red10 = 0x3FF00000;
    std::vector<std::uint8_t> deep;
    for (const std::uint32_t value : {white10, red10}) {
        for (int i = 0; i < 4; ++i) {
            deep.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    const auto wide =
        greyFromTrueColor(deep, PixelLayout{2, 1, 32, 8, false, 0x3FF00000, 0x000FFC00, 0x3FF});
    ASSERT_TRUE(wide.has_value());
    // A full 10-bit red channel scales to the same luma as 8-bit red, 76.
    EXPECT_EQ(wide->pixels, (std::vector<std::uint8_t>{255, 76}));
}

TEST(GreyConversion, RefusesLayoutsItCannotRead) {
    // A stride of 24 bytes is exactly 6 pixels at 4 bytes each, and the buffer holds 2 rows, 48
    // bytes.
    const auto data = pixels32(colours, 2, 24, false);
    const struct {
        const char* name;
        PixelLayout layout;
    } cases[] = {
        {"16 bits per pixel", PixelLayout{6, 2, 16, 24, false, 0xF800, 0x07E0, 0x001F}},
        {"8 bits per pixel", PixelLayout{6, 2, 8, 24, false, 0xE0, 0x1C, 0x03}},
        {"no green mask", PixelLayout{6, 2, 32, 24, false, 0xFF0000, 0, 0xFF}},
        {"split mask", PixelLayout{6, 2, 32, 24, false, 0xF0F000, 0xFF00, 0xFF}},
        {"rows shorter than the width", PixelLayout{6, 2, 32, 20, false, 0xFF0000, 0xFF00, 0xFF}},
        {"more rows than data", layout32(6, 3, 24, false)},
        {"no pixels", layout32(0, 2, 24, false)},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        EXPECT_FALSE(greyFromTrueColor(data, bad.layout).has_value());
    }
}

// A 6 × 4 image whose pixel at (x, y) is 10 * y + x: every pixel tells where it is.
Image numbered() {
    Image image{6, 4, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(10 * y + x));
        }
    }
    return image;
}

// The positions (10 * y + x) of the pixels that are white.
std::vector<int> whitePositions(const Image& image) {
    std::vector<int> result;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixels[static_cast<std::size_t>(y * image.width + x)] == 255) {
                result.push_back(10 * y + x);
            }
        }
    }
    return result;
}

TEST(ImageMasking, BlanksTheRectangleInsideTheImageOnly) {
    const struct {
        const char* name;
        PixelRect rect;
        std::vector<int> white;
    } cases[] = {
        {"inside", PixelRect{1, 1, 2, 2}, {11, 12, 21, 22}},
        {"over the top left corner", PixelRect{-3, -2, 5, 3}, {0, 1}},
        {"over the right edge", PixelRect{4, 3, 9, 9}, {34, 35}},
        {"outside", PixelRect{6, 0, 3, 3}, {}},
        {"empty", PixelRect{1, 1, 0, 3}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Image image = numbered();
        paintWhite(image, test.rect);
        EXPECT_EQ(whitePositions(image), test.white);
        // Nothing else changed.
        const Image original = numbered();
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            if (image.pixels[i] != 255) {
                EXPECT_EQ(image.pixels[i], original.pixels[i]);
            }
        }
    }
}

TEST(ImageMasking, WhitensEverythingOutsideTheWindow) {
    // All 24 positions, in row order.
    const std::vector<int> everything{0,  1,  2,  3,  4,  5,  10, 11, 12, 13, 14, 15,
                                      20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35};
    const struct {
        const char* name;
        PixelRect window;
        std::vector<int> kept;
    } cases[] = {
        {"inside", PixelRect{2, 1, 3, 2}, {12, 13, 14, 22, 23, 24}},
        {"reaching past the bottom right", PixelRect{4, 2, 10, 10}, {24, 25, 34, 35}},
        {"covering the image", PixelRect{-1, -1, 20, 20}, everything},
        {"elsewhere", PixelRect{10, 10, 4, 4}, {}},
        {"empty", PixelRect{2, 2, 0, 0}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Image image = numbered();
        paintWhiteOutside(image, test.window);
        std::vector<int> kept;
        // Kept pixels are collected in row order, and their values are their positions.
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            if (image.pixels[i] != 255) {
                kept.push_back(image.pixels[i]);
            }
        }
        EXPECT_EQ(kept, test.kept);
    }
}

TEST(ImageMasking, PlacesAPartialCaptureWhereItWasAskedFor) {
    // The screen held only the right 4 columns and the lower 3 rows of a 6 × 4 request.
    Image part{4, 3, {}};
    for (std::uint8_t value = 0; value < 12; ++value) {
        part.pixels.push_back(value);
    }
    // The part's top-left corner lands at (2, 1) on a 6 × 4 white canvas.
    const Image placed = placedOnWhite(part, 2, 1, 6, 4);
    EXPECT_EQ(placed.width, 6);
    EXPECT_EQ(placed.height, 4);
    const std::vector<std::uint8_t> expected{
        255, 255, 255, 255, 255, 255, //
        255, 255, 0,   1,   2,   3,   //
        255, 255, 4,   5,   6,   7,   //
        255, 255, 8,   9,   10,  11,  //
    };
    EXPECT_EQ(placed.pixels, expected);

    // A part reaching beyond the canvas is cut, not moved.
    const Image cut = placedOnWhite(part, -2, -1, 3, 2);
    // Canvas (0,0) shows part (2,1), which is 1 * 4 + 2 = 6. Canvas column 2 would need part
    // column 4, one past its width, so it stays white.
    EXPECT_EQ(cut.pixels, (std::vector<std::uint8_t>{6, 7, 255, 10, 11, 255}));
}

TEST(ImageScaling, DoublesEachSideAndInterpolatesBetweenPixels) {
    const Image source{2, 1, {0, 255}};
    const Image doubled = scaled(source, 4, 2);
    EXPECT_EQ(doubled.width, 4);
    EXPECT_EQ(doubled.height, 2);
    // The middle values lie a quarter and three quarters of the way from 0 to 255, which is 63.75
    // and 191.25 rounded. Both rows are equal because the source has only one row.
    EXPECT_EQ(doubled.pixels, (std::vector<std::uint8_t>{0, 64, 191, 255, 0, 64, 191, 255}));

    const Image strip = numbered();
    const Image large = scaled(strip, strip.width * 2, strip.height * 2);
    EXPECT_EQ(large.width, 12);
    EXPECT_EQ(large.height, 8);
    EXPECT_EQ(large.pixels.size(), 96u);
    // Corners keep their values; back to the original size nothing changes.
    EXPECT_EQ(large.pixels.front(), strip.pixels.front());
    EXPECT_EQ(large.pixels.back(), strip.pixels.back());
    // Scaling to the image's own size returns it unchanged.
    EXPECT_EQ(scaled(strip, 6, 4).pixels, strip.pixels);
}

TEST(ImageScaling, DegenerateSizesGiveAtLeastOnePixel) {
    // Zero and negative sizes are raised to 1 × 1. An empty source gives a fully white image of
    // the requested size.
    const Image one = scaled(numbered(), 0, -3);
    EXPECT_EQ(one.width, 1);
    EXPECT_EQ(one.height, 1);
    EXPECT_EQ(one.pixels.size(), 1u);
    const Image fromNothing = scaled(Image{}, 3, 2);
    EXPECT_EQ(fromNothing.pixels, std::vector<std::uint8_t>(6, 255));
}

TEST(CaptureArea, ClipsTheRequestToTheScreenAndMapsFramesIntoTheImage) {
    const Display screen{0, Rect{0, 0, 1280, 1024}, 1280, 1024};
    const struct {
        const char* name;
        Display display;
        Rect source;
        PixelRect requested;
        PixelRect onScreen;
        Rect field;
        PixelRect fieldInImage;
    } cases[] = {
        {"inside", screen, Rect{100, 200, 600, 86}, PixelRect{100, 200, 600, 86},
         PixelRect{100, 200, 600, 86}, Rect{280, 232, 240, 22}, PixelRect{180, 32, 240, 22}},
        {"over the left edge", screen, Rect{-50, 410, 600, 90}, PixelRect{-50, 410, 600, 90},
         PixelRect{0, 410, 550, 90}, Rect{130, 442, 240, 26}, PixelRect{180, 32, 240, 26}},
        {"over the bottom right", screen, Rect{1000, 990, 600, 86}, PixelRect{1000, 990, 600, 86},
         PixelRect{1000, 990, 280, 34}, Rect{1180, 1022, 240, 22}, PixelRect{180, 32, 240, 22}},
        {"fractional points", screen, Rect{10.5, 20.25, 100, 50}, PixelRect{10, 20, 101, 51},
         PixelRect{10, 20, 101, 51}, Rect{20.5, 30.5, 10, 10}, PixelRect{10, 10, 11, 11}},
        {"two pixels a point", Display{1, Rect{1280, 0, 640, 512}, 1280, 1024},
         Rect{100, 50, 300, 43}, PixelRect{200, 100, 600, 86}, PixelRect{200, 100, 600, 86},
         Rect{1280 + 190, 66, 120, 11}, PixelRect{180, 32, 240, 22}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CaptureConfiguration configuration;
        configuration.sourceRect = test.source;
        const auto area = CaptureArea::of(test.display, configuration, 1280, 1024);
        ASSERT_TRUE(area.has_value());
        const auto expectRect = [](const PixelRect& actual, const PixelRect& expected) {
            EXPECT_EQ(actual.x, expected.x);
            EXPECT_EQ(actual.y, expected.y);
            EXPECT_EQ(actual.width, expected.width);
            EXPECT_EQ(actual.height, expected.height);
        };
        expectRect(area->requested, test.requested);
        expectRect(area->onScreen, test.onScreen);
        expectRect(area->imageRect(test.field), test.fieldInImage);
    }
}

TEST(CaptureArea, NothingOnTheScreenGivesNoArea) {
    const Display screen{0, Rect{0, 0, 1280, 1024}, 1280, 1024};
    // Each source only touches a screen edge from outside. A source starting at x 1280 counts as
    // off the screen.
    for (const Rect source : {Rect{1280, 0, 100, 100}, Rect{-100, 0, 100, 100},
                              Rect{0, 1024, 100, 100}, Rect{0, -100, 100, 100}}) {
        CaptureConfiguration configuration;
        configuration.sourceRect = source;
        EXPECT_FALSE(CaptureArea::of(screen, configuration, 1280, 1024).has_value())
            << source.x << "," << source.y;
    }
}

} // namespace
} // namespace penwright::linux_platform
