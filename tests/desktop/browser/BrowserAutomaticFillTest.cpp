#include "app/AppModel.hpp"
#include "desktop/browser/BrowserTest.hpp"
#include "desktop/support/FieldDifferences.hpp"
#include "fill/AutofillEngine.hpp"
#include "fill/AutomaticFillGate.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/X11UserInput.hpp"
#include "support/Printers.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace penwright::desktop_test {
namespace {

// The automatic fill as the application model runs it, against a page that moves the focus
// from its own script: once focus lands on a blank field, after the model's delay, the fill
// for that control, told whether the user's own key press or click (XInput2, as the X server
// reported it) came just before.
class BrowserAutomaticFill : public BrowserTest {
protected:
    std::string page() const override { return "scripted_focus.html"; }

    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        startFillEngine();
        userInput = linux_platform::X11UserInput::open(*x11, *scheduler);
        ASSERT_TRUE(userInput) << "the display offers no XInput 2.2";
        blank = browser().dump();
    }

    void TearDown() override {
        userInput.reset(); // before the display it listens on
        BrowserTest::TearDown();
    }

    // The page moves its focus to the field from its own script; the control the accessibility
    // backend then reports focused, or null when none was reported within a few seconds (a field
    // the browser does not expose cannot be filled either).
    Element focusedByThePage(const std::string& id) {
        const Element before = accessibility->focusedElement();
        const std::int64_t beforeToken = before ? accessibility->token(before) : 0;
        EXPECT_TRUE(browser().focusField(id));
        Element focused;
        runUntil(
            [&] {
                focused = accessibility->focusedElement();
                return focused && accessibility->token(focused) != beforeToken;
            },
            3);
        return focused && accessibility->token(focused) != beforeToken ? focused : nullptr;
    }

    FillSources sources() const {
        const Uuid id = Uuid::random();
        return FillSources{{UserProfile(id, ProfileKind::personal, "Personal",
                                        {{FieldType::email, "jane@home.test"}}, {}, Instant{0})},
                           id,
                           {},
                           {}};
    }

    // Waits for the accessibility backend to report `focused` taken, then runs what the model
    // would; absent when the automatic fill refused to run.
    std::optional<FillOutcome> automaticFill(const Element& focused) {
        const double seenAt = scheduler->elapsedSeconds();
        runFor(AppModel::automaticFillDelay);
        const AutomaticFillPermit permit{accessibility->token(focused),
                                         automatic_fill::followsUserInput(userInput.get(), seenAt)};
        TaskScope scope;
        bool done = false;
        std::optional<FillOutcome> outcome;
        scope.spawn<std::optional<FillOutcome>>(
            engine->fillFocusedFieldAutomatically(sources(), false, false, permit),
            [&](std::optional<FillOutcome> result) {
                outcome = std::move(result);
                done = true;
            });
        EXPECT_TRUE(runUntil([&] { return done; }, 30)) << "the fill never ended";
        return outcome;
    }

    // A real click (XTest) in the middle of the browser's window, where the page's large field
    // lies; where it went, for messages.
    std::string clickIntoTheWindow() {
        ::Display* display = x11->display();
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, browser().windowId(), &attributes)) {
            return "no window";
        }
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, browser().windowId(), DefaultRootWindow(display),
                              attributes.width / 2, attributes.height / 2, &x, &y, &child);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        return "a click at " + std::to_string(x) + "," + std::to_string(y) + " in a window of " +
               std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
    }

    std::unique_ptr<linux_platform::X11UserInput> userInput;
    std::map<std::string, std::string> blank;
};

// The page focuses each of its fields in turn while the user does nothing: in plain sight,
// a single pixel, invisible, off the page. Nothing is written into any of them.
TEST_P(BrowserAutomaticFill, FieldsThePageFocusesByItselfGetNothing) {
    for (const std::string id : {"visible", "pixel", "invisible", "offscreen"}) {
        SCOPED_TRACE(id);
        browser().reset();
        const Element focused = focusedByThePage(id);
        if (id == "visible") {
            ASSERT_TRUE(focused) << "the page's focus never reached the accessibility bus";
        }
        if (focused) {
            const auto outcome = automaticFill(focused);
            EXPECT_FALSE(outcome) << "filled with status " << static_cast<int>(outcome->status);
        }
        runFor(0.3); // a paste that went out would have landed by now
        EXPECT_EQ(differingFields(browser().dump(), blank), "");
    }
    EXPECT_FALSE(userInput->lastInputAt()) << "the user did nothing";
}

// The user clicks into the field in plain sight: the focus change follows their click, and
// the automatic fill writes into it.
TEST_P(BrowserAutomaticFill, AClickIntoAFieldLetsItFill) {
    const Element before = accessibility->focusedElement();
    const std::int64_t beforeToken = before ? accessibility->token(before) : 0;
    const std::string click = clickIntoTheWindow();
    ASSERT_TRUE(runUntil([&] { return userInput->lastInputAt().has_value(); }, 5))
        << "the X server reported no click";
    Element focused;
    ASSERT_TRUE(runUntil(
        [&] {
            focused = accessibility->focusedElement();
            return focused && accessibility->token(focused) != beforeToken &&
                   accessibility->attribute(focused, AXAttribute::role) ==
                       std::optional<AttributeValue>(std::string("AXTextField"));
        },
        10))
        << click << " never focused the field";
    const auto exposure = accessibility->exposure(focused);
    ASSERT_TRUE(exposure);
    EXPECT_TRUE(exposure->inWebContent);
    EXPECT_TRUE(exposure->showing && exposure->visible && exposure->windowActive);
    const auto outcome = automaticFill(focused);
    ASSERT_TRUE(outcome) << "the automatic fill refused a field the user clicked into";
    EXPECT_EQ(outcome->status, FillStatus::filled);
    auto expected = blank;
    expected["visible"] = "jane@home.test";
    EXPECT_TRUE(runUntil([&] { return browser().dump() == expected; }, 5))
        << differingFields(browser().dump(), expected);
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserAutomaticFill,
                         ::testing::Values(Browser::firefox, Browser::chromium),
                         [](const auto& testInfo) {
                             return std::string(browserName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
