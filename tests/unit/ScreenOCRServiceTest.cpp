/*
 * Tests how a screen strip around a text field is planned and read. OcrCaptureGeometry picks the
 * display, pads the field frame into a strip, moves it into display-local points, clips it to the
 * display and scales it to pixels. ScreenOCRService runs that plan against the simulated desktop:
 * it captures the strip, recognises lines and joins them. The service tests count captures and
 * recognition requests to show at which step each failure stops.
 */
#include "fields/ScreenOCRService.hpp"

#include "fields/OcrCaptureGeometry.hpp"
#include "platform/TaskScope.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace penwright {
namespace {

// A Retina laptop panel and an external display to its right.
const Display laptop{1, Rect{0, 0, 1280, 800}, 2560, 1600};
// Display fields as used below are the ID, the frame in global points, then pixel width and
// height; the laptop has two pixels per point.
const Display external{2, Rect{1280, 0, 1920, 1080}, 1920, 1080};

TEST(OcrCaptureGeometry, ChoosesTheDisplayAndClipsTheStrip) {
    struct Case {
        std::string name;
        std::vector<Display> displays;
        Rect frame;
        std::uint32_t displayID;
        Rect sourceRect; // display-local points
        int width;
        int height;
    };
    // The strip pads the field by 180 points left and right and 32 above and below. A 240 × 22
    // field at (500, 400) gives (320, 368, 600, 86), which at two pixels per point is 1200 × 172.
    const Case cases[] = {
        {"field on the second display",
         {laptop, external},
         {1400, 500, 240, 22},
         2,
         {0, 468, 540, 86},
         540,
         86},
        {"across both: first intersecting in the given order",
         {laptop, external},
         {1200, 100, 240, 22},
         1,
         {1020, 68, 260, 86},
         520,
         172},
        {"across both, other order",
         {external, laptop},
         {1200, 100, 240, 22},
         2,
         {0, 68, 340, 86},
         340,
         86},
        {"typical field in the middle: 600 by 86 points",
         {laptop},
         {500, 400, 240, 22},
         1,
         {320, 368, 600, 86},
         1200,
         172},
        {"left edge clipped, not shifted",
         {laptop},
         {10, 300, 240, 22},
         1,
         {0, 268, 430, 86},
         860,
         172},
        {"top edge clipped", {laptop}, {500, 4, 240, 22}, 1, {320, 0, 600, 58}, 1200, 116},
        {"pixels truncated",
         {Display{3, Rect{0, 0, 1000, 1000}, 1500, 1500}},
         {300, 300, 240, 22.25},
         3,
         {120, 268, 600, 86.25},
         900,
         129},
        {"just over a point high",
         {laptop},
         {500, 830.5, 240, 22},
         1,
         {320, 798.5, 600, 1.5},
         1200,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On the external display, x 1400 − 1280 = 120 pads to −60 and is clipped to 0, while the
        // right edge stays at 540; the strip is therefore 540 points wide and, at one pixel per
        // point, 540 pixels.
        const auto plan = OcrCaptureGeometry::plan(c.displays, c.frame);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->display.displayID, c.displayID);
        EXPECT_EQ(plan->configuration.sourceRect, c.sourceRect);
        EXPECT_EQ(plan->configuration.width, c.width);
        // Pixel sizes are truncated, not rounded: 86.25 points at 1.5 pixels per point is 129.375,
        // giving 129.
        EXPECT_EQ(plan->configuration.height, c.height);
        EXPECT_FALSE(plan->configuration.showsCursor);
        EXPECT_EQ(plan->configuration.fieldFrame, c.frame);
    }
}

TEST(OcrCaptureGeometry, NothingToCapture) {
    struct Case {
        std::string name;
        std::vector<Display> displays;
        Rect frame;
    };
    // A strip must exceed one point each way after clipping. y 831.5 − 32 = 799.5 leaves 0.5
    // points; x −419 − 180 = −599 up to 1 leaves exactly one; and 832 leaves none.
    const Case cases[] = {
        {"no display", {}, {100, 100, 240, 22}},
        {"off every display: first display, empty crop", {laptop, external}, {5000, 5000, 240, 22}},
        {"half a point high after clipping", {laptop}, {500, 831.5, 240, 22}},
        {"exactly one point wide after clipping", {laptop}, {-419, 300, 240, 22}},
        {"touching the edge only", {laptop}, {500, 832, 240, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OcrCaptureGeometry::plan(c.displays, c.frame));
    }
    // Off every display the first display is still chosen, and the empty crop is what refuses the
    // plan.
    EXPECT_EQ(
        OcrCaptureGeometry::chooseDisplay(std::vector{laptop, external}, Rect{5000, 5000, 240, 22})
            ->displayID,
        1u);
}

TEST(OcrCaptureGeometry, ZeroPointDisplayCountsAsOnePointForTheScale) {
    const Display odd{4, Rect{100, 50, 0, 0}, 3, 2};
    const auto configuration =
        OcrCaptureGeometry::configuration(Rect{100, 50, 10, 4.6}, odd, Rect{0, 0, 1, 1});
    // The source rect is the frame minus the display origin (100, 50).
    EXPECT_EQ(configuration.sourceRect, (Rect{0, 0, 10, 4.6}));
    // A zero-point display counts as one point wide and high, so the scale is 3 pixels per point
    // across and 2 down: 10 × 3 = 30, and 4.6 × 2 = 9.2 truncated to 9.
    EXPECT_EQ(configuration.width, 30);
    EXPECT_EQ(configuration.height, 9);

    // No pixels reported at all: still one pixel each way.
    const Display blank{5, Rect{0, 0, 100, 100}, 0, 0};
    const auto tiny = OcrCaptureGeometry::configuration(Rect{0, 0, 50, 50}, blank, Rect{});
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 1);
}

class ScreenOCRServiceTest : public ::testing::Test {
protected:
    // Each test starts with both displays and changes the desktop's fields before calling
    // recognize.
    ScreenOCRServiceTest() { desktop.displays = {laptop, external}; }

    // Runs one recognition to the end on the virtual clock.
    std::optional<std::string> recognize(Rect frame) {
        bool finished = false;
        std::optional<std::string> text;
        scope.spawn<std::optional<std::string>>(service.recognizeText(frame),
                                                [&](std::optional<std::string> result) {
                                                    finished = true;
                                                    text = std::move(result);
                                                });
        // One tick of the virtual clock is enough for the simulated capture and recognition to
        // finish; the flag catches a task that did not.
        desktop.scheduler().advance(1);
        EXPECT_TRUE(finished);
        return text;
    }

    sim::SimDesktop desktop;
    // The same simulated desktop is passed for both service dependencies.
    ScreenOCRService service{desktop, desktop};
    // Declared last, so it is destroyed before the service and the desktop the service uses.
    TaskScope scope;
};

TEST_F(ScreenOCRServiceTest, JoinsTheRecognisedLinesWithSingleSpaces) {
    struct Case {
        std::vector<std::string> lines;
        std::string text;
    };
    const Case cases[] = {
        {{"Email", "Required"}, "Email Required"},
        {{"Phone"}, "Phone"},
        // Left as recognised: the classifier normalises later.
        {{" Postal  code", "Required "}, " Postal  code Required "},
    };
    for (const auto& c : cases) {
        desktop.recognizedLines = c.lines;
        EXPECT_EQ(recognize(Rect{1400, 500, 240, 22}), c.text);
    }
    // Each recognition captures once. The first capture is the second display's strip in local
    // points, while fieldFrame keeps the global frame.
    ASSERT_EQ(desktop.captures.size(), 3u);
    EXPECT_EQ(desktop.captures[0].sourceRect, (Rect{0, 468, 540, 86}));
    EXPECT_EQ(desktop.captures[0].fieldFrame, (Rect{1400, 500, 240, 22}));
    EXPECT_EQ(desktop.recognitionRequests, 3);
}

TEST_F(ScreenOCRServiceTest, EveryFailureGivesNoText) {
    struct Case {
        std::string name;
        bool displayQueryFails;
        bool captureFails;
        std::optional<std::vector<std::string>> lines;
        Rect frame;
        std::size_t captures;
        int recognitions;
    };
    const Rect onScreen{500, 400, 240, 22};
    const Case cases[] = {
        {"display query fails", true, false, std::vector<std::string>{"Email"}, onScreen, 0, 0},
        {"off every display", false, false, std::vector<std::string>{"Email"},
         Rect{5000, 5000, 240, 22}, 0, 0},
        {"crop half a point high", false, false, std::vector<std::string>{"Email"},
         Rect{500, 831.5, 240, 22}, 0, 0},
        {"capture fails", false, true, std::vector<std::string>{"Email"}, onScreen, 1, 0},
        {"recognition fails", false, false, std::nullopt, onScreen, 1, 1},
        {"nothing recognised", false, false, std::vector<std::string>{}, onScreen, 1, 1},
        {"one empty line", false, false, std::vector<std::string>{""}, onScreen, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.displayQueryFails = c.displayQueryFails;
        desktop.captureFails = c.captureFails;
        desktop.recognizedLines = c.lines;
        // The counters are reset because the fixture's desktop is shared by all cases in the loop.
        desktop.captures.clear();
        desktop.recognitionRequests = 0;

        // One empty line joins to an empty string, which counts as no text, as do an empty list
        // and a failed recognition.
        EXPECT_EQ(recognize(c.frame), std::nullopt);
        EXPECT_EQ(desktop.captures.size(), c.captures);
        EXPECT_EQ(desktop.recognitionRequests, c.recognitions);
    }
}

TEST_F(ScreenOCRServiceTest, NoDisplayAtAllGivesNoText) {
    desktop.displays.clear();
    desktop.recognizedLines = std::vector<std::string>{"Email"};
    EXPECT_EQ(recognize(Rect{0, 0, 240, 22}), std::nullopt);
    EXPECT_TRUE(desktop.captures.empty());
}

} // namespace
} // namespace penwright
