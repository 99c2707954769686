#include "app/AppModel.hpp"
#include "fill/AutomaticFillGate.hpp"
#include "support/SimAppModel.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using sim::ElementSpec;

// How a control is placed, and what the user did before focus reached it.
struct Exposure {
    const char* name;
    bool showing = true;
    bool visible = true;
    std::optional<Rect> frame = Rect{400, 300, 240, 22};
    bool windowActive = true;
    bool inWebPage = false;
    std::optional<double> inputBeforeFocus; // seconds before the focus change; none: no input
    bool filled = false;
};

void PrintTo(const Exposure& exposure, std::ostream* out) {
    *out << exposure.name;
}

// The automatic fill writes only into a control the user can see, in the window they work in,
// and into a web page only right after their own key press or click: a page's scripts can
// focus fields (hidden ones too) one after another and read what is written.
class AutomaticFillExposureTest : public testing::TestWithParam<Exposure>,
                                  protected test_support::SimAppModel {
protected:
    // An e-mail field placed as the case says: in a web page's document or in the window.
    std::shared_ptr<sim::SimElement> emailField(const Exposure& exposure) {
        auto parent = browser.window();
        if (exposure.inWebPage) {
            parent = parent->add({.role = "AXDocumentWeb", .settable = false});
        }
        return parent->add({.title = "Email",
                            .frame = exposure.frame,
                            .showing = exposure.showing,
                            .visible = exposure.visible});
    }
    // Focus moves there, after the user's input when the case has some.
    void focusAfterInput(AppModel& m, const std::shared_ptr<sim::SimElement>& field,
                         std::optional<double> inputBeforeFocus) {
        if (inputBeforeFocus) {
            userInput.press();
            advance(*inputBeforeFocus);
        }
        desktop.focus(field);
        m.refreshFocusedField();
    }
};

TEST_P(AutomaticFillExposureTest, FillsOnlyWhatTheUserSeesAndReached) {
    const Exposure& exposure = GetParam();
    AppModel& m = onboardedModel();
    advance(3); // the user's last input is long past unless the case adds one
    browser.hasFocusedWindow = exposure.windowActive;
    auto field = emailField(exposure);
    focusAfterInput(m, field, exposure.inputBeforeFocus);
    advance(1);
    EXPECT_EQ(field->text(), exposure.filled ? "jane@home.test" : "");
    // A refused automatic fill was not the user's act: nothing is recorded of it.
    EXPECT_EQ(m.data().activity.size(), exposure.filled ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticFillExposureTest,
    testing::Values(
        Exposure{.name = "NativeControl", .filled = true},
        Exposure{.name = "Hidden", .visible = false},
        Exposure{.name = "NotShowing", .showing = false},
        Exposure{.name = "ZeroSize", .frame = Rect{400, 300, 0, 0}},
        Exposure{.name = "OnePixel", .frame = Rect{400, 300, 1, 1}, .filled = true},
        Exposure{.name = "OffWindow", .frame = Rect{-9999, 300, 240, 22}},
        Exposure{.name = "BelowTheWindow", .frame = Rect{400, 1030, 240, 22}},
        Exposure{.name = "PartlyInTheWindow", .frame = Rect{1200, 300, 240, 22}, .filled = true},
        Exposure{.name = "NoFrame", .frame = std::nullopt, .filled = true},
        Exposure{.name = "InactiveWindow", .windowActive = false},
        Exposure{.name = "WebPageWithoutInput", .inWebPage = true},
        Exposure{.name = "WebPageAfterInput",
                 .inWebPage = true,
                 .inputBeforeFocus = 0.3,
                 .filled = true},
        Exposure{.name = "WebPageAfterStaleInput",
                 .inWebPage = true,
                 .inputBeforeFocus = automatic_fill::userInputWindow + 0.1},
        Exposure{.name = "HiddenInWebPageAfterInput",
                 .visible = false,
                 .inWebPage = true,
                 .inputBeforeFocus = 0.1}),
    [](const testing::TestParamInfo<Exposure>& param) { return std::string(param.param.name); });

class AutomaticFillWebPageTest : public testing::Test, protected test_support::SimAppModel {
protected:
    std::shared_ptr<sim::SimElement> pageField(const char* title, double y) {
        if (!page) {
            page = browser.window()->add({.role = "AXDocumentWeb", .settable = false});
        }
        return page->add({.title = title, .frame = Rect{400, y, 240, 22}});
    }
    std::shared_ptr<sim::SimElement> page;
};

// A page that focuses its own fields one after another while the user does nothing gets
// nothing, however long it goes on.
TEST_F(AutomaticFillWebPageTest, FieldsFocusedByAPageScriptStayBlank) {
    AppModel& m = onboardedModel();
    userInput.press();
    advance(5);
    std::vector<std::shared_ptr<sim::SimElement>> fields;
    for (int i = 0; i < 6; ++i) {
        fields.push_back(pageField("Email", 300 + 40 * i));
        desktop.focus(fields.back());
        advance(0.5);
    }
    advance(2);
    for (const auto& field : fields) {
        EXPECT_EQ(field->text(), "");
    }
    EXPECT_TRUE(m.data().activity.empty());
}

// The input the focus change followed may be reported a moment after the focus: it still counts.
TEST_F(AutomaticFillWebPageTest, InputReportedJustAfterTheFocusStillCounts) {
    AppModel& m = onboardedModel();
    auto field = pageField("Email", 300);
    desktop.focus(field);
    m.refreshFocusedField();
    advance(automatic_fill::inputReportSlack / 2);
    userInput.press();
    advance(1);
    EXPECT_EQ(field->text(), "jane@home.test");
}

// Without any source of the user's input (Wayland) the automatic fill leaves web pages alone,
// even right after a click, but still fills native controls.
TEST_F(AutomaticFillWebPageTest, WithoutAnInputSourceOnlyNativeControlsAreFilled) {
    userInputSeen = false;
    AppModel& m = onboardedModel();
    EXPECT_FALSE(m.seesUserInput());
    auto inPage = pageField("Email", 300);
    userInput.press();
    desktop.focus(inPage);
    m.refreshFocusedField();
    advance(1);
    EXPECT_EQ(inPage->text(), "");

    auto native = browser.window()->add({.title = "Email", .frame = Rect{400, 600, 240, 22}});
    desktop.focus(native);
    m.refreshFocusedField();
    advance(1);
    EXPECT_EQ(native->text(), "jane@home.test");
}

// Focus that moves on by script after the user's click: the control filled is the one the
// focus change was about, never one that took the focus since.
TEST_F(AutomaticFillWebPageTest, OnlyTheControlWhoseFocusStartedItIsFilled) {
    desktop.observerCreationFails = true; // no focus events: only the timer's reads see moves
    AppModel& m = onboardedModel();
    advance(AppModel::focusTimerInterval + 0.05); // just past a tick
    auto clicked = pageField("Email", 300);
    auto other = pageField("Email", 340);
    userInput.press();
    desktop.focus(clicked);
    m.refreshFocusedField();
    advance(0.2);
    desktop.focus(other); // moved by the page, before the fill's delay is up
    advance(0.2);
    EXPECT_EQ(clicked->text(), "");
    EXPECT_EQ(other->text(), "") << "the focus change it was for was not this one";
    EXPECT_TRUE(m.data().activity.empty());
}

// The Ctrl+V of Penwright's own paste reaches the window system as a key press too: a page
// that moves the focus on it gets nothing.
TEST_F(AutomaticFillWebPageTest, PenwrightsOwnKeysAreNoUserInput) {
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    auto asked = pageField("Email", 300);
    asked->failWrites = true; // a browser's field: only a paste reaches it
    auto next = pageField("Email", 340);
    desktop.focus(asked);
    m.startFillFocusedField();
    for (int step = 0; step < 1000 && desktop.pasteShortcutsPosted == 0; ++step) {
        advance(0.001);
    }
    ASSERT_EQ(desktop.pasteShortcutsPosted, 1);
    userInput.press(); // the X server reports the Ctrl+V as it goes out
    advance(0.5);
    ASSERT_EQ(asked->text(), "jane@home.test");
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = true; });

    desktop.focus(next); // moved there by the page on the paste's key press
    advance(1);
    EXPECT_EQ(next->text(), "");
}

// What the user asks for is their own act: explicit fills still write into web pages with no
// input seen and no input source at all.
TEST_F(AutomaticFillWebPageTest, ExplicitFillsStillWriteIntoWebPages) {
    userInputSeen = false;
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    auto single = pageField("Email", 300);
    desktop.focus(single);
    m.startFillFocusedField();
    advance(1);
    EXPECT_EQ(single->text(), "jane@home.test");

    auto form = pageField("Email", 340);
    desktop.focus(form);
    m.startFillForm();
    advance(1);
    EXPECT_EQ(form->text(), "jane@home.test");

    auto picked = pageField("Email", 380);
    desktop.focus(picked);
    m.showSmartPaste();
    ASSERT_FALSE(picker.candidates.empty());
    picker.onSelect(picker.candidates.front());
    advance(1);
    EXPECT_EQ(picked->text(), "jane@home.test");
}

} // namespace
} // namespace penwright
