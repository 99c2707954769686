/*
 * Drives the OCR path against real Qt and GTK forms on the headless X desktop: capture through the
 * X11 screen capture, recognition through Tesseract, and the fill engine and command-line tool on
 * top. The fixture builds the capture and recognizer, launches the form for the current toolkit,
 * focuses it and records every field's blank value, so that fill tests can compare the whole form
 * afterwards. Asynchronous results become plain values by turning the scheduler's loop until the
 * callback fires; the timeout is long because the first recognition loads the model. Two pixel
 * helpers inspect the one-byte-per-pixel captures to find where dark text lies and where the image
 * was blanked.
 */
#include "desktop/DesktopTest.hpp"
#include "fields/FieldSemanticDeriver.hpp"
#include "fields/OcrCaptureGeometry.hpp"
#include "fields/ScreenOCRService.hpp"
#include "fill/AutofillEngine.hpp"
#include "model/AppData.hpp"
#include "model/json/AppDataJson.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/TesseractRecognizer.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11ScreenCapture.hpp"
#include "support/Printers.hpp"
#include "support/RunProcess.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

using test_support::runProcess;

// Both the in-process profile and the data file handed to the tool carry this as the email, and
// fill tests expect it in the painted field.
constexpr const char* personalEmail = "jane.doe@example.com";
// The first recognition loads the model: far more than a fill normally waits.
constexpr double recognitionTimeout = 30;

// The screen of the headless desktop (one 1280 × 1024 X screen) read by the X11 capture and
// Tesseract, around the painted, inaccessible "Email" label of the Qt and GTK forms.
class OcrOnDesktop : public DesktopTest, public ::testing::WithParamInterface<Toolkit> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Built only after the base SetUp succeeded, since it dereferences the base fixture's X
        // connection and scheduler.
        screen = std::make_unique<linux_platform::X11ScreenCapture>(*x11, *scheduler);
        recognizer = std::make_unique<linux_platform::TesseractRecognizer>(
            *scheduler, linux_platform::TesseractRecognizer::defaultIdleSeconds,
            std::vector<std::string>{PENWRIGHT_TEXT_MODULE});
        app = launch(GetParam());
        focusWindow(*app);
        // Snapshot of every field before any fill; fill tests change only the painted entry of a
        // copy, so a fill that touches any other field fails the comparison.
        blank = app->dump();
        // Toolkits paint after mapping; the captures below must see the finished window.
        runFor(0.3);
    }
    void TearDown() override {
        // The recognizer and capture go before the form, and the data file is removed only if
        // writeData made one.
        recognizer.reset();
        screen.reset();
        app.reset();
        if (!dataFile.empty()) {
            std::filesystem::remove(dataFile);
        }
        DesktopTest::TearDown();
    }

    Rect frameAt(const ControlPoint& point) {
        // A control without a frame records a failure naming the point and yields an empty Rect,
        // which later checks then reject.
        const auto frame = accessibility->frame(controlAt(*app, point.x, point.y));
        EXPECT_TRUE(frame.has_value()) << point.name;
        return frame.value_or(Rect{});
    }

    std::vector<Display> displays() {
        // The outer optional records whether the callback ran, the inner one whether displays were
        // found; either one empty gives an empty list.
        std::optional<std::optional<std::vector<Display>>> result;
        screen->shareableDisplays([&](auto displays) { result = std::move(displays); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        return result && *result ? **result : std::vector<Display>{};
    }

    // The capture through the asynchronous interface, as the OCR service makes it.
    std::optional<Image> capture(const Display& display, const CaptureConfiguration& config) {
        std::optional<std::optional<Image>> result;
        screen->captureImage(display, config, [&](auto image) { result = std::move(image); });
        // The capture must finish later on the loop, not inside captureImage itself; a violation
        // is recorded but the wait still happens.
        EXPECT_FALSE(result.has_value()) << "completed inside the call";
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
        return result ? std::move(*result) : std::nullopt;
    }

    template <class T>
    std::optional<T> run(Task<T> task) {
        // The scope lives only for this call; if the task has not finished within
        // recognitionTimeout, the returned optional is empty.
        TaskScope scope;
        std::optional<T> result;
        scope.spawn<T>(std::move(task), [&](T done) { result = std::move(done); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, recognitionTimeout))
            << "never finished";
        return result;
    }

    FillSources sources() const {
        // One personal profile with an email and a phone number, set as the active profile of the
        // sources.
        UserProfile personal(personalId, ProfileKind::personal, "Personal",
                             {{FieldType::email, personalEmail}, {FieldType::phone, "+1 555 0100"}},
                             {}, Instant{0});
        return FillSources{{personal}, personalId, {}, {}};
    }

    std::string writeData() {
        // Fresh data whose active profile gets the same email, so the tool, running as a separate
        // process, fills what the in-process tests fill.
        AppData data = AppData::makeNew(Instant{0});
        for (UserProfile& profile : data.profiles) {
            if (profile.id == data.activeProfileID) {
                profile.setValue(personalEmail, FieldType::email, Instant{0});
            }
        }
        // The process id in the name keeps concurrent runs of this binary from writing the same
        // file.
        dataFile = (std::filesystem::temp_directory_path() /
                    ("penwright-ocr-data-" + std::to_string(::getpid()) + ".json"))
                       .string();
        std::ofstream(dataFile) << json::encodeAppData(data);
        return dataFile;
    }

    Uuid personalId = Uuid::random();
    std::unique_ptr<linux_platform::X11ScreenCapture> screen;
    std::unique_ptr<linux_platform::TesseractRecognizer> recognizer;
    std::unique_ptr<FormApp> app;
    std::map<std::string, std::string> blank;
    std::string dataFile;
};

std::uint8_t pixelAt(const Image& image, int x, int y) {
    // Row-major, one byte per pixel: pixel (x, y) is byte y × width + x, so in a 280-wide image
    // (5, 2) is byte 565.
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
}

// Whether every pixel of the rectangle (image coordinates, clipped to the image) is white.
bool allWhite(const Image& image, int left, int top, int right, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width); ++x) {
            if (pixelAt(image, x, y) != 255) {
                return false;
            }
        }
    }
    return true;
}

struct DarkBox {
    int count = 0;
    // Start values that any dark pixel replaces; a box with count 0 keeps left greater than right.
    int left = 1 << 30;
    int right = -1;
};

// Where the dark (text) pixels of the rows [top, bottom) lie.
DarkBox darkPixels(const Image& image, int top, int bottom) {
    DarkBox box;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Values below 100 count as text. right is exclusive, so a single dark pixel at x = 40
            // gives left 40 and right 41.
            if (pixelAt(image, x, y) < 100) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
            }
        }
    }
    return box;
}

TEST_P(OcrOnDesktop, ReadsThePaintedLabelBesideTheField) {
    ScreenOCRService service(*screen, *recognizer);
    // The whole pipeline runs here: plan a strip around the painted field, capture it and
    // recognise it. The text alone, with no other hint, must lead the deriver to the email type.
    const auto text = run(service.recognizeText(frameAt(paintedPoint)));
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(text->has_value()) << "nothing recognised";
    EXPECT_EQ(FieldSemanticDeriver::derive(std::nullopt, std::nullopt, std::nullopt, **text),
              FieldType::email);
}

TEST_P(OcrOnDesktop, ModelIsLetGoWhenUnusedAndLoadedAgainByTheNextRead) {
    // A short idle time instead of a minute: the release is the same, only sooner.
    recognizer = std::make_unique<linux_platform::TesseractRecognizer>(
        *scheduler, 0.2, std::vector<std::string>{PENWRIGHT_TEXT_MODULE});
    ScreenOCRService service(*screen, *recognizer);
    EXPECT_FALSE(recognizer->modelLoaded()) << "nothing loaded before the first read";
    const auto first = run(service.recognizeText(frameAt(paintedPoint)));
    ASSERT_TRUE(first.has_value() && first->has_value()) << "nothing recognised";
    // The first read loads the model exactly once.
    EXPECT_EQ(recognizer->modelLoads(), 1);
    // The worker lets go without posting to the loop: keep the loop turning while waiting.
    const ScopedTimer turning(*scheduler, scheduler->scheduleRepeating(0.05, [] {}));
    EXPECT_TRUE(runUntil([&] { return !recognizer->modelLoaded(); }, recognitionTimeout))
        << "the model stayed loaded";

    const auto second = run(service.recognizeText(frameAt(paintedPoint)));
    ASSERT_TRUE(second.has_value() && second->has_value()) << "nothing recognised after release";
    // Both loads must read the same text, and the second read must count as a second load.
    EXPECT_TRUE(**first == **second) << "the reloaded model reads the same label";
    EXPECT_EQ(recognizer->modelLoads(), 2);
}

TEST_P(OcrOnDesktop, EngineFillsThePaintedFieldThroughOcr) {
    linux_platform::X11Keyboard keyboard(*x11);
    linux_platform::X11Pasteboard pasteboard(*x11);
    // Real capture and recognizer let the engine fall back to OCR; an empty weak_ptr is passed for
    // the own-write marking.
    AutofillEngine withOcr(PlatformServices{*scheduler, *accessibility, *workspace, *accessibility,
                                            pasteboard, keyboard, *screen, *recognizer},
                           std::weak_ptr<OwnWriteMarking>());
    ASSERT_TRUE(focusControl(controlAt(*app, paintedPoint.x, paintedPoint.y)));

    // The outcome must report both the email type and that OCR was used, and the form must then
    // differ from its snapshot only in the painted field.
    const auto outcome = run(withOcr.fillFocusedField(sources(), true, false));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->status, FillStatus::filled);
    EXPECT_EQ(outcome->fieldType, FieldType::email);
    EXPECT_TRUE(outcome->usedOCR);
    auto expected = blank;
    expected["painted"] = personalEmail;
    EXPECT_EQ(app->dump(), expected);
}

struct EdgeCase {
    const char* name;
    Rect frame; // null size: the painted field's own frame
    int width;  // the clipped strip, in pixels; 0: as wide as the painted field's strip
    int height; // 0: as high as the painted field's strip
};

TEST_P(OcrOnDesktop, CaptureAtAScreenEdgeIsClippedNotShifted) {
    // The expected sizes imply a strip reaching 180 points either side of the frame and 32 above
    // and below it, cut off at the screen. For the top edge, only 10 points remain above, so the
    // height is 10 + 22 + 32 = 64.
    const EdgeCase cases[] = {
        // The painted field lies 130 points from the left edge: 50 of the 180 are cut off.
        {"left edge", Rect{}, 0, 0},
        {"right edge", Rect{1180, 700, 100, 22}, 180 + 100, 22 + 64},
        {"bottom corner", Rect{1200, 1010, 80, 14}, 180 + 80, 32 + 14},
        {"top edge", Rect{600, 10, 200, 22}, 200 + 360, 10 + 22 + 32},
    };
    const auto screens = displays();
    ASSERT_FALSE(screens.empty());
    // All the size arithmetic assumes a single 1280 × 1024 screen at the origin.
    EXPECT_EQ(screens.front().bounds, (Rect{0, 0, 1280, 1024}));
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        const Rect frame = edge.frame.isEmpty() ? frameAt(paintedPoint) : edge.frame;
        // Toolkits differ in the field's height (GTK's theme makes it taller).
        const int width = edge.width != 0 ? edge.width : static_cast<int>(frame.maxX()) + 180;
        const int height = edge.height != 0 ? edge.height : static_cast<int>(frame.height) + 64;
        if (edge.frame.isEmpty()) {
            ASSERT_EQ(frame.minX(), 130);
        }
        const auto plan = OcrCaptureGeometry::plan(screens, frame);
        ASSERT_TRUE(plan.has_value());
        const auto image = capture(plan->display, plan->configuration);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        EXPECT_EQ(image->pixels.size(), static_cast<std::size_t>(width * height));
    }

    // The painted label stays where it is on screen: between the window's edge and the field.
    const Rect field = frameAt(paintedPoint);
    const auto plan = OcrCaptureGeometry::plan(screens, field);
    ASSERT_TRUE(plan.has_value());
    const auto image = capture(plan->display, plan->configuration);
    ASSERT_TRUE(image.has_value());
    // Screen position minus the capture's source origin gives the field's position inside the
    // image.
    const int fieldLeft = static_cast<int>(field.minX() - plan->configuration.sourceRect.minX());
    const int fieldTop = static_cast<int>(field.minY() - plan->configuration.sourceRect.minY());
    // Label rows run from 4 above the field's top to 30 below it. More than 30 dark pixels must
    // lie between 120 and 10 pixels left of the field, which shows the image was not shifted.
    const DarkBox label = darkPixels(*image, fieldTop - 4, fieldTop + 30);
    EXPECT_GT(label.count, 30);
    EXPECT_GE(label.left, fieldLeft - 120);
    EXPECT_LE(label.right, fieldLeft - 10);
}

TEST_P(OcrOnDesktop, CaptureKeepsOnlyTheFieldsWindowAndBlanksTheField) {
    // The postal code field ends 170 points left of the window's right edge (x = 1000): the
    // strip reaches 10 points beyond it, onto the bare root window.
    const Rect field = frameAt(postalCodePoint);
    const auto screens = displays();
    const auto plan = OcrCaptureGeometry::plan(screens, field);
    ASSERT_TRUE(plan.has_value());
    const auto image = capture(plan->display, plan->configuration);
    ASSERT_TRUE(image.has_value());
    const Rect& source = plan->configuration.sourceRect;
    // The window's right edge in image coordinates; the assertion makes sure the strip really
    // reaches past it.
    const int windowRight = static_cast<int>(1000 - source.minX());
    ASSERT_LT(windowRight, image->width);
    // With the field frame set, everything right of the window must come out white.
    EXPECT_TRUE(allWhite(*image, windowRight, 0, image->width, image->height));
    // Not white by itself: without a field to find the window by, the root shows there.
    auto unmasked = plan->configuration;
    // The same source without fieldFrame is the control case: nothing is masked, so the root
    // window's pixels appear.
    unmasked.fieldFrame.reset();
    const auto whole = capture(plan->display, unmasked);
    ASSERT_TRUE(whole.has_value());
    EXPECT_FALSE(allWhite(*whole, windowRight, 0, whole->width, whole->height));
    const int fieldLeft = static_cast<int>(field.minX() - source.minX());
    const int fieldTop = static_cast<int>(field.minY() - source.minY());
    // The field's own area must be white as well.
    EXPECT_TRUE(allWhite(*image, fieldLeft, fieldTop, fieldLeft + static_cast<int>(field.width),
                         fieldTop + static_cast<int>(field.height)));
    // What the window shows next to the field is still there ("Postal code", "Five digits").
    EXPECT_GT(darkPixels(*image, 0, image->height).count, 50);
}

struct OffScreen {
    const char* name;
    std::uint32_t displayID;
    Rect source;
};

TEST_P(OcrOnDesktop, CaptureOffTheScreenGivesNoImage) {
    const auto screens = displays();
    ASSERT_FALSE(screens.empty());
    // Sources wholly outside the screen, and a display id that names no screen, must each give no
    // image at all.
    const OffScreen cases[] = {
        {"right of the screen", 0, Rect{1300, 100, 600, 86}},
        {"below the screen", 0, Rect{100, 1100, 600, 86}},
        {"left of the screen", 0, Rect{-700, 100, 600, 86}},
        {"above the screen", 0, Rect{100, -90, 600, 86}},
        {"no such screen", 7, Rect{100, 100, 600, 86}},
    };
    for (const OffScreen& off : cases) {
        SCOPED_TRACE(off.name);
        // A copy of the real display, so that only the id differs in the last case.
        Display display = screens.front();
        display.displayID = off.displayID;
        CaptureConfiguration config;
        config.sourceRect = off.source;
        config.width = static_cast<int>(off.source.width);
        config.height = static_cast<int>(off.source.height);
        EXPECT_FALSE(capture(display, config).has_value());
    }
}

TEST_P(OcrOnDesktop, CliFillWithOcrFillsThePaintedField) {
    ASSERT_TRUE(focusControl(controlAt(*app, paintedPoint.x, paintedPoint.y)));
    // The tool runs as its own process on the data file. It must fill the focused painted field
    // through OCR, print one JSON outcome and write nothing to stderr.
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"fill", "--ocr", "--data", writeData()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rapidjson::Document outcome;
    outcome.Parse(result.out.c_str());
    ASSERT_FALSE(outcome.HasParseError()) << "no JSON on stdout";
    ASSERT_TRUE(outcome.IsObject());
    EXPECT_STREQ(outcome["status"].GetString(), "filled");
    EXPECT_STREQ(outcome["fieldType"].GetString(), "email");
    EXPECT_TRUE(outcome["usedOCR"].GetBool());
    EXPECT_EQ(result.err, "");
    auto expected = blank;
    expected["painted"] = personalEmail;
    EXPECT_EQ(app->dump(), expected);
}

// Every test runs once per toolkit and is named after it.
INSTANTIATE_TEST_SUITE_P(Forms, OcrOnDesktop, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
