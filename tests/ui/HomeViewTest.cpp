/*
 * Drives the home view through the fixture's model and simulated desktop, then reads back what the
 * page shows through widgets found by their accessible names. Each test first builds the model
 * with onboardedModel or makeModel, and most turn the automatic focused-field fill off so that
 * focusing a field fills nothing. It then calls makeView, and only after that changes focus,
 * pause, settings, clipboard or permissions. The view is expected to follow each model change
 * without being rebuilt. The helpers text, shown, click and showsSymbol all search inside the view
 * member, so makeView must run before any of them.
 */
#include "ui/home/HomeView.hpp"

#include "UiFixture.hpp"
#include "ui/home/FocusedFieldCard.hpp"
#include "ui/widgets/PermissionBadge.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cctype>
#include <optional>
#include <string>

namespace penwright::ui_test {
namespace {

using sim::ElementSpec;

class HomeViewTest : public UiFixture {
protected:
    // Replaces any earlier view, which every helper below then reads from. Each test gets the same
    // 1120 by 740 page size.
    ui::HomeView& makeView() {
        view = std::make_unique<ui::HomeView>(*signals);
        view->resize(1120, 740);
        return *view;
    }
    // Returns a marker string instead of failing when no label has the name, so an EXPECT_EQ
    // against the expected text reports which name was missing rather than dereferencing null.
    std::string text(const QString& name) {
        auto* label = named<QLabel>(view.get(), name);
        if (label == nullptr) {
            return "<no label " + name.toStdString() + ">";
        }
        // Screen readers get a named label's text from its description.
        EXPECT_EQ(label->accessibleDescription(), label->text()) << name.toStdString();
        return label->text().toStdString();
    }
    // Visibility is judged by the fixture's shownIn against the view, not against the screen.
    bool shown(const QString& name) {
        return shownIn(named<QWidget>(view.get(), name), view.get());
    }
    // Asserts that the button exists and is visible before clicking, so a test cannot pass by
    // clicking a hidden control. An ASSERT inside a void helper ends only this helper, so the
    // calling test carries on after a failure here.
    void click(const QString& name) {
        auto* button = named<QAbstractButton>(view.get(), name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(shownIn(button, view.get())) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Whether some symbol on the page is `symbol` (the metric and outcome symbols are pictures).
    bool showsSymbol(const std::string& symbol) {
        // Any SymbolLabel in any card counts, so this shows that the symbol is visible somewhere
        // on the page, not where it is.
        for (auto* label : view->findChildren<ui::SymbolLabel*>()) {
            if (label->symbol() == symbol && label->isVisibleTo(view.get())) {
                return true;
            }
        }
        return false;
    }

    // Owned by the test and replaced by each makeView call.
    std::unique_ptr<ui::HomeView> view;
};

// ---- Why the automatic fill leaves web pages alone -------------------------------------------

struct WebPagesNoteCase {
    const char* name;
    bool inputSeen; // the desktop reports the user's own clicks and key presses
    // Value written to the automaticFocusedFieldFill setting after the view already exists.
    bool automaticFill;
    // Whether the Automatic fill note must be visible.
    bool noted;
};

class HomeWebPagesNoteTest : public HomeViewTest,
                             public testing::WithParamInterface<WebPagesNoteCase> {};

// Where the desktop hides the user's own input (Wayland), the automatic fill cannot tell it
// from a page's scripts and skips web pages: the card says so while the automatic fill is on.
TEST_P(HomeWebPagesNoteTest, SaysWhyWebPagesAreNotFilledUnasked) {
    const WebPagesNoteCase& c = GetParam();
    // Set before onboardedModel so that the model is built with this input capability.
    userInputSeen = c.inputSeen;
    onboardedModel();
    makeView();
    // The setting changes after makeView, so the note must follow the setting live, not only when
    // the view is built.
    model->updateSettings([&](AppSettings& s) { s.automaticFocusedFieldFill = c.automaticFill; });
    EXPECT_EQ(shown("Automatic fill"), c.noted);
    // The wording is checked in every case, hidden or not: only the note's visibility changes with
    // the case.
    EXPECT_EQ(text("Automatic fill"), ui::automaticFillSkipsWebPagesText);
}

INSTANTIATE_TEST_SUITE_P(Cases, HomeWebPagesNoteTest,
                         testing::Values(WebPagesNoteCase{"InputSeen", true, true, false},
                                         WebPagesNoteCase{"InputHidden", false, true, true},
                                         WebPagesNoteCase{"InputHiddenAutomaticFillOff", false,
                                                          false, false}),
                         [](const testing::TestParamInfo<WebPagesNoteCase>& param) {
                             // The case names here hold only letters, so they can be used as
                             // test-name suffixes without the cleaning the focus cases need.
                             return std::string(param.param.name);
                         });

// ---- The focused field and the decision details ---------------------------------------------

struct FocusCase {
    const char* name;
    std::optional<ElementSpec> field; // nothing focused when absent
    // Expected text of the Focused field label; in the cases below it is the app name whenever a
    // field is focused.
    const char* headline;
    const char* capsule; // null: no capsule
    // Symbol expected somewhere on the page when the capsule shows; unused when capsule is null.
    const char* capsuleSymbol;
    const char* semanticType;
    // Whether the Role row should show the focused field's own role instead of a dash.
    bool hasRole;
    bool hasMetadata;
};

class HomeFocusTest : public HomeViewTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(HomeFocusTest, ShowsTheFocusedFieldAndWhyItIsWhatItIs) {
    const FocusCase& c = GetParam();
    onboardedModel();
    // Keeps focus from triggering a fill, so Source chosen still reads a dash further down.
    model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    // Gives the active profile the custom value Locker and teaches the hint Locker colour to that
    // key. The third field case is then recognised through a learned custom mapping: its capsule
    // names the key Locker while the semantic type stays Unknown.
    UserProfile personal = model->activeProfile();
    personal.customValues["Locker"] = "L-7";
    model->replaceProfile(personal);
    model->addCustomLearnedMapping("Locker colour", "Locker", std::nullopt);
    makeView();
    if (c.field) {
        focusField(*c.field);
    }
    // Stops the case if focusing did not reach the model, because every later check reads
    // model->focusedField().
    ASSERT_EQ(model->focusedField().has_value(), c.field.has_value());

    EXPECT_EQ(text("Focused field"), c.headline);
    EXPECT_EQ(shown("Field type"), c.capsule != nullptr);
    if (c.capsule != nullptr) {
        EXPECT_EQ(text("Field type"), c.capsule);
        EXPECT_TRUE(showsSymbol(c.capsuleSymbol)) << c.capsuleSymbol;
    }

    EXPECT_FALSE(shown("Semantic type")) << "decision details start collapsed";
    click("Decision details");
    EXPECT_TRUE(shown("Semantic type"));
    EXPECT_EQ(text("Semantic type"), c.semanticType);
    if (c.hasRole) {
        EXPECT_EQ(text("Role"), model->focusedField()->role);
    } else {
        // An em dash stands for a missing role.
        EXPECT_EQ(text("Role"), "\u2014");
    }
    if (c.hasMetadata) {
        EXPECT_EQ(text("Metadata"), model->focusedField()->metadata);
        // Guards against the metadata text being the placeholder itself, which would let the check
        // above pass without real metadata.
        EXPECT_NE(text("Metadata"), "No accessible metadata");
    } else {
        EXPECT_EQ(text("Metadata"), "No accessible metadata");
    }
    EXPECT_EQ(text("Source chosen"), "\u2014") << "nothing filled yet";
    EXPECT_EQ(text("OCR fallback"), "Not used");
    // The metadata label must allow mouse selection so its text can be copied.
    auto* selectable = named<QLabel>(view.get(), "Metadata");
    ASSERT_NE(selectable, nullptr);
    EXPECT_TRUE(selectable->textInteractionFlags() & Qt::TextSelectableByMouse);

    click("Decision details");
    EXPECT_FALSE(shown("Semantic type")) << "collapses again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeFocusTest,
    testing::Values(
        FocusCase{"nothing focused", std::nullopt, "Switch to a form and focus a blank field",
                  nullptr, nullptr, "Unknown", false, false},
        FocusCase{"an e-mail field", ElementSpec{.title = "Email"}, "Browser", "Email", "envelope",
                  "Email", true, true},
        FocusCase{"a field of no known kind", ElementSpec{.title = "Favourite colour"}, "Browser",
                  "Unknown", "questionmark.square.dashed", "Unknown", true, true},
        FocusCase{"a field learned as a custom value", ElementSpec{.title = "Locker colour"},
                  "Browser", "Locker", "tag.fill", "Unknown", true, true}),
    [](const testing::TestParamInfo<FocusCase>& param) {
        // Replaces spaces and other non-alphanumeric characters with underscores, because gtest
        // parameter names may hold only letters, digits and underscores; "nothing focused" becomes
        // nothing_focused.
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Checks the headline on a single view both before and after one focus change.
TEST_F(HomeViewTest, FollowsFocusAsTheModelSeesIt) {
    onboardedModel();
    model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    makeView();
    EXPECT_EQ(text("Focused field"), "Switch to a form and focus a blank field");
    focusField({.title = "Email"});
    EXPECT_EQ(text("Focused field"), "Browser");
    EXPECT_EQ(text("Field type"), "Email");
}

// ---- Pause ------------------------------------------------------------------------------------

TEST_F(HomeViewTest, PausedDisablesTheFillCommandsUntilResumed) {
    onboardedModel();
    makeView();
    // The three commands that pausing must disable and resuming must enable again.
    const QString commands[] = {"Fill focused field", "Fill blank fields", "Smart Paste"};
    EXPECT_FALSE(shown("Resume")) << "no pause card while running";
    for (const QString& command : commands) {
        EXPECT_TRUE(named<QPushButton>(view.get(), command)->isEnabled()) << command.toStdString();
    }

    // The pause comes from the model directly, and the page must follow it.
    model->setPaused(true);
    EXPECT_TRUE(shown("Resume"));
    for (const QString& command : commands) {
        EXPECT_FALSE(named<QPushButton>(view.get(), command)->isEnabled()) << command.toStdString();
    }

    // Resume on the page writes back to the model, so the model is checked as well as the buttons.
    click("Resume");
    EXPECT_FALSE(model->isPaused());
    EXPECT_FALSE(shown("Resume"));
    for (const QString& command : commands) {
        EXPECT_TRUE(named<QPushButton>(view.get(), command)->isEnabled()) << command.toStdString();
    }
}

// ---- Fill commands, outcome and undo ----------------------------------------------------------

TEST_F(HomeViewTest, AFillShowsItsOutcomeAndUndoUntilItIsUndone) {
    onboardedModel();
    model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    makeView();
    // Keeps the element so that the undo check can read its text afterwards.
    auto email = focusField({.title = "Email"});
    EXPECT_FALSE(model->canUndo());
    EXPECT_FALSE(shown("Undo")) << "no transaction, no Undo";
    // info.circle is the outcome symbol before any fill, and it returns after undo.
    EXPECT_TRUE(showsSymbol("info.circle"));

    click("Fill focused field");
    // The outcome is read only after the fixture's time advances a little.
    advance(0.1);
    ASSERT_EQ(model->lastOutcome().status, FillStatus::filled);
    EXPECT_EQ(text("Last outcome"), "Email from Personal");
    EXPECT_TRUE(showsSymbol("checkmark.circle.fill"));
    EXPECT_TRUE(shown("Undo"));
    // Opens the details so that Source chosen, which read a dash before the fill, now names the
    // profile used.
    click("Decision details");
    EXPECT_EQ(text("Source chosen"), "Personal");

    click("Undo");
    // Undo is given a full advance before the field and outcome are checked.
    advance(1);
    EXPECT_EQ(email->text(), "") << "the fill was taken back";
    EXPECT_EQ(model->lastOutcome().status, FillStatus::undone);
    EXPECT_EQ(text("Last outcome"), "Autofill undone");
    EXPECT_FALSE(shown("Undo"));
    EXPECT_TRUE(showsSymbol("info.circle"));
}

TEST_F(HomeViewTest, FillBlankFieldsFillsTheForm) {
    onboardedModel();
    model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    makeView();
    auto email = focusField({.title = "Email"});
    click("Fill blank fields");
    advance(1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::filledForm);
    // Only one field was set up, so the count is 1 and the noun is singular.
    EXPECT_EQ(text("Last outcome"), "1 blank field filled");
    EXPECT_TRUE(shown("Undo"));
}

TEST_F(HomeViewTest, SmartPasteOpensThePicker) {
    onboardedModel();
    makeView();
    click("Smart Paste");
    // picker.shown counts how many times the picker was opened.
    EXPECT_EQ(picker.shown, 1);
}

// ---- Metrics ----------------------------------------------------------------------------------

TEST_F(HomeViewTest, MetricsFollowTheModel) {
    onboardedModel();
    makeView();
    EXPECT_EQ(text("Recent"), "0");
    EXPECT_EQ(text("Pinned"), "0");
    EXPECT_EQ(text("Learned"), "0");
    EXPECT_EQ(text("Profile values"), "1") << "the personal profile holds one e-mail address";
    EXPECT_TRUE(showsSymbol("person.crop.circle"));

    // A copy on the simulated desktop becomes a recent entry once the fixture's time advances.
    desktop.copyText("Order #A12-345");
    advance(1);
    ASSERT_EQ(model->recentEntries().size(), 1u);
    EXPECT_EQ(text("Recent"), "1");

    // Pinning moves the entry from the Recent count to the Pinned count.
    model->setPinned(true, model->recentEntries().front().id);
    EXPECT_EQ(text("Pinned"), "1");
    EXPECT_EQ(text("Recent"), "0") << "a pinned copy leaves the recent list";

    model->addLearnedMapping("Customer code", FieldType::orderNumber, std::nullopt);
    EXPECT_EQ(text("Learned"), "1");

    // profiles[1] is the second onboarded profile, which the checks below expect to be the empty
    // work profile.
    model->setActiveProfile(model->data().profiles[1].id);
    EXPECT_EQ(text("Profile values"), "0") << "the empty work profile";
    // The profile symbol follows the kind of the active profile.
    EXPECT_TRUE(showsSymbol("briefcase"));
    EXPECT_FALSE(showsSymbol("person.crop.circle"));
}

// ---- Permissions ------------------------------------------------------------------------------

struct BadgeCase {
    PermissionState state;
    bool ready;
    const char* symbol;
    const char* caption;
};

TEST(PermissionBadge, SymbolAndCaptionFollowTheStateAndReadiness) {
    // Readiness matters only when the permission is granted: granted but not ready asks for a
    // relaunch, while every other state keeps the badge's own symbol and shows a state caption
    // whatever the flag.
    const BadgeCase cases[] = {
        {PermissionState::granted, true, "checkmark.circle.fill", "Granted"},
        {PermissionState::granted, false, "arrow.clockwise.circle.fill", "Relaunch required"},
        {PermissionState::denied, true, "figure.wave", "Not granted"},
        {PermissionState::denied, false, "figure.wave", "Not granted"},
        {PermissionState::notDetermined, true, "figure.wave", "Not requested"},
        {PermissionState::restricted, false, "figure.wave", "Restricted"},
    };
    // A single badge is reused for all cases, so each setState must overwrite the previous symbol
    // and caption. figure.wave is the symbol passed in here, and the non-granted cases expect it
    // back.
    ui::PermissionBadge badge("Accessibility", PermissionState::denied, "figure.wave", true);
    for (const BadgeCase& c : cases) {
        badge.setState(c.state, c.ready);
        EXPECT_EQ(badge.symbol(), c.symbol) << c.caption << " ready=" << c.ready;
        EXPECT_EQ(badge.caption(), c.caption) << c.symbol << " ready=" << c.ready;
    }
    // The caption is also the text of the label named after the permission.
    EXPECT_EQ(named<QLabel>(&badge, "Accessibility")->text(), badge.caption())
        << "the state is announced under the permission's name";
}

TEST_F(HomeViewTest, ScreenRecordingGrantedWhileRunningAsksForARelaunch) {
    // Set before makeModel so that Screen Recording starts as not granted.
    screenCaptureAllowed = false;
    makeModel();
    makeView();
    EXPECT_EQ(text("Screen Recording"), "Not granted");
    EXPECT_FALSE(shown("Quit & Relaunch"));

    screenCaptureAllowed = true; // granted in the settings while Penwright runs
    // refresh makes the model read the permission again. The page now matches the badge case of
    // granted but not ready.
    model->permissions().refresh();
    EXPECT_EQ(text("Screen Recording"), "Relaunch required");
    auto* badge = named<ui::PermissionBadge>(view.get(), "Screen Recording permission");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->symbol(), "arrow.clockwise.circle.fill");
    EXPECT_TRUE(shown("Quit & Relaunch"));

    click("Quit & Relaunch");
    // relaunch.launches counts the relaunch requests.
    EXPECT_EQ(relaunch.launches, 1);
}

TEST_F(HomeViewTest, GrantAccessShowsOnlyWhileAccessibilityIsMissing) {
    // Set before makeModel so that Accessibility starts as not granted.
    desktop.trusted = false;
    makeModel();
    makeView();
    EXPECT_EQ(text("Accessibility"), "Not granted");
    EXPECT_EQ(text("Screen Recording"), "Granted");
    EXPECT_FALSE(shown("Quit & Relaunch"));
    EXPECT_TRUE(shown("Grant Access"));

    // The click asks the desktop for trust exactly once.
    click("Grant Access");
    EXPECT_EQ(desktop.trustRequests, 1);
    desktop.trusted = true; // the user allows it
    // There is no refresh call here: advancing time alone lets the page pick up the new trust,
    // unlike the Screen Recording test above.
    advance(1);
    EXPECT_EQ(text("Accessibility"), "Granted");
    EXPECT_FALSE(shown("Grant Access"));
}

// ---- Texts ------------------------------------------------------------------------------------

TEST_F(HomeViewTest, FooterNamesThisComputer) {
    makeModel();
    makeView();
    bool found = false;
    // Every label is scanned. None may contain the rejected word, and at least one must start with
    // the footer text.
    for (auto* label : view->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("Mac")) << label->text().toStdString();
        found = found || label->text().startsWith("Encrypted on this computer \u00B7 no cloud");
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace penwright::ui_test
