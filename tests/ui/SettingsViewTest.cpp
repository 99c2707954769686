/*
 * Tests for the settings view and its window, built over a model and shell from ShellFixture.
 * Controls are found by their interface text, driven with clicks and key presses, and checked
 * against the model's stored settings, often again after makeModel re-reads the vault. One
 * parameterized suite runs every confirmation question through cancel and then confirm on the same
 * view. The last tests cover SettingsWindow, which makes its view only when first opened and hands
 * a due onboarding to the main window.
 */
#include "ui/settings/SettingsView.hpp"

#include "ShellFixture.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

namespace penwright::ui_test {
namespace {

// Adds a settings view and a settings window to the shell fixture; tests make one or the other,
// not always both.
class SettingsViewTest : public ShellFixture {
protected:
    // The view and the window were built over the fixture's signals and actions, so they are
    // destroyed before the base fixture's own teardown runs.
    void TearDown() override {
        view.reset();
        settings.reset();
        ShellFixture::TearDown();
    }

    // Makes actions only if none exist yet. Assigning a new view destroys any earlier one. The
    // onboarding callback only counts calls, which the erase test reads.
    ui::SettingsView& makeView() {
        if (!actions) {
            makeActions();
        }
        view =
            std::make_unique<ui::SettingsView>(*signals, *actions, [this] { ++onboardingShows; });
        view->show();
        return *view;
    }
    template <class Widget>
    Widget* control(const char* name) {
        // The name goes through uiText first, so tests can pass the plain label. A missing control
        // fails the test but still returns null, which is why callers follow with ASSERT_NE.
        auto* found = named<Widget>(view.get(), ui::uiText(name));
        EXPECT_NE(found, nullptr) << "no control named " << name;
        return found;
    }
    // The text a value row shows, by the row's title.
    std::string value(const char* title) {
        // A missing row yields an empty string, so the caller's comparison fails too instead of
        // dereferencing null.
        auto* label = control<QLabel>(title);
        return label != nullptr ? label->text().toStdString() : std::string();
    }
    // The one confirmation on screen, or null.
    QMessageBox* confirmation() {
        // Boxes already queued with deleteLater are destroyed first, so findChildren lists only
        // live ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QMessageBox* found = nullptr;
        for (auto* box : view->findChildren<QMessageBox*>()) {
            if (box->isVisible()) {
                // Two visible boxes fail the test; the later one found is returned.
                EXPECT_EQ(found, nullptr) << "two confirmations at once";
                found = box;
            }
        }
        return found;
    }
    // An old copy in the history, filed by the model as the monitor would.
    void captureOldCopy(std::string text, double ageInSeconds) {
        // One value of unknown type carrying the whole text. createdAt is the model's clock moved
        // back by the age, for example 2 * day puts it 172800 seconds in the past.
        ClipboardEntry entry;
        entry.id = Uuid::random();
        entry.originalText = std::move(text);
        entry.values = {SemanticValue{Uuid::random(), FieldType::unknown, entry.originalText, 0}};
        entry.createdAt = model->now().advanced(-ageInSeconds);
        model->capture(entry);
    }
    // Ctrl+A selects the current text so the typed digits replace it. No Return is sent, so the
    // edit is not yet committed.
    void typeLimit(QSpinBox* box, const char* typed) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(typed));
    }

    std::unique_ptr<ui::SettingsView> view;
    std::unique_ptr<ui::SettingsWindow> settings;
    int onboardingShows = 0;
};

// Seconds in a day: 24 * 60 * 60.
constexpr double day = 86400;

// ---- Toggles ------------------------------------------------------------------------------------

struct ToggleCase {
    const char* name;
    // A pointer to member lets one loop read, flip and compare any of the boolean settings.
    bool AppSettings::*field;
};

constexpr ToggleCase toggles[] = {
    {"Launch Penwright at login", &AppSettings::launchAtLogin},
    {"Automatically check for direct-download updates", &AppSettings::automaticUpdateCheck},
    {"Show Penwright in the Dock", &AppSettings::showDockIcon},
    {"Show a confirmation after filling", &AppSettings::showFillConfirmation},
    {"Pause Penwright", &AppSettings::isPaused},
    {"Capture rich text when available", &AppSettings::captureRichText},
    {"Mask sensitive values in history", &AppSettings::maskSensitiveValues},
    {"Automatically fill recognized blank focused fields", &AppSettings::automaticFocusedFieldFill},
    {"Use narrow local OCR when Accessibility metadata is insufficient",
     &AppSettings::useOCRFallback},
};

// Each click must flip exactly its own field. Comparing the whole settings struct catches a write
// to any other field. After the loop every field is the opposite of its starting value.
TEST_F(SettingsViewTest, EachToggleWritesItsOneSettingAndTheVaultKeepsIt) {
    onboardedModel();
    makeView();
    AppSettings expected = model->data().settings;
    for (const ToggleCase& c : toggles) {
        SCOPED_TRACE(c.name);
        auto* toggle = control<QCheckBox>(c.name);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), expected.*c.field) << "shows the stored value";
        toggle->click();
        expected.*c.field = !(expected.*c.field);
        EXPECT_EQ(model->data().settings, expected) << "its own field and no other";
        EXPECT_EQ(toggle->isChecked(), expected.*c.field);
    }
    // The fake login-item service must see the change, not just the stored settings.
    EXPECT_TRUE(loginItems.enabled) << "launch at login is applied, not only stored";
    EXPECT_TRUE(model->isPaused());

    // The change comes from the model, so the checkbox must follow it. The expectation is updated
    // because the vault check below compares the whole struct.
    model->setPaused(false);
    EXPECT_FALSE(control<QCheckBox>("Pause Penwright")->isChecked()) << "follows the model";
    expected.isPaused = false;

    // The view is dropped before the model is remade, so the final comparison sees only what
    // reached the vault.
    view.reset();
    makeModel(); // reads the vault again
    EXPECT_EQ(model->data().settings, expected);
}

// ---- Retention ----------------------------------------------------------------------------------

TEST_F(SettingsViewTest, ChoosingARetentionAppliesItToTheHistoryAtOnce) {
    onboardedModel(); // weekly
    // Two days old, so weekly retention keeps it and daily retention removes it.
    captureOldCopy("two days old", 2 * day);
    ASSERT_EQ(model->recentEntries().size(), 1u);
    makeView();
    auto* choice = control<QComboBox>("Delete unpinned history");
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->count(), 5);
    EXPECT_EQ(choice->currentText().toStdString(), "Weekly");

    choice->setFocus();
    // One step up from Weekly lands on Daily, so Daily sits directly above Weekly in the list. The
    // change takes effect without any confirm key.
    QTest::keyClick(choice, Qt::Key_Up);
    EXPECT_EQ(model->data().settings.retention, RetentionPolicy::daily);
    EXPECT_TRUE(model->recentEntries().empty()) << "the unpinned copy older than a day went";

    view.reset();
    makeModel();
    EXPECT_EQ(model->data().settings.retention, RetentionPolicy::daily);
}

struct LimitCase {
    const char* typed;
    std::int64_t stored;
};

TEST_F(SettingsViewTest, TheHistoryLimitKeepsToItsRangeAndSteps) {
    onboardedModel();
    makeView();
    auto* box = control<QSpinBox>("Maximum retained items");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 500);

    // Range 25 to 5000 in steps of 25, with typed values rounded to the nearest step: 24 becomes
    // 25, 5001 becomes 5000, 37 rounds down to 25, 40 rounds up to 50, 1250 stays, and 0 is
    // clamped to 25.
    const LimitCase cases[] = {{"24", 25}, {"5001", 5000}, {"37", 25},
                               {"40", 50}, {"1250", 1250}, {"0", 25}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The value before typing, to prove that typing alone stores nothing.
        const std::int64_t before = model->data().settings.historyLimit;
        typeLimit(box, c.typed);
        EXPECT_EQ(model->data().settings.historyLimit, before) << "nothing written while typing";
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(model->data().settings.historyLimit, c.stored);
        EXPECT_EQ(box->value(), c.stored) << "shows what was stored";
    }

    // The last case left 25, so one step up stores 50. Two steps down from 50 reach 25, then stop
    // at the minimum.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(model->data().settings.historyLimit, 50) << "an arrow writes one step at once";
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(model->data().settings.historyLimit, 25) << "not below the lowest";

    view.reset();
    makeModel();
    EXPECT_EQ(model->data().settings.historyLimit, 25);
}

// ---- General ------------------------------------------------------------------------------------

TEST_F(SettingsViewTest, ThePickerChangesTheActiveProfileAndFollowsIt) {
    onboardedModel();
    // A reference into the model's data, read after the picker has changed the active profile.
    const AppData& data = model->data();
    makeView();
    auto* choice = control<QComboBox>("Active profile");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText().toStdString(), "Personal");

    choice->setFocus();
    // One step down from Personal selects the work profile.
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(model->activeProfile().kind, ProfileKind::work);

    // The change comes from the model, and the picker must show it too.
    model->setActiveProfile(data.profiles[0].id);
    EXPECT_EQ(choice->currentText().toStdString(), "Personal");
}

TEST_F(SettingsViewTest, TheShortcutWarningSaysWhyTheShortcutIsMissing) {
    const std::string taken = "Super+Shift+V is already registered by another app.";
    const std::string refused = "This desktop gives Penwright no global shortcut. Security "
                                "\u2192 This desktop says how to add one.";
    struct Case {
        const char* name;
        std::optional<std::int32_t> refusal;
        bool asksFirst;
        std::string warning; // empty: none shown
    };
    const Case cases[] = {
        {"registered", std::nullopt, false, ""},
        {"another program holds it", -1, false, taken},
        {"the desktop offers none", HotKeyRegistering::unavailableStatus, false, refused},
        {"the user declined it", HotKeyRegistering::declinedStatus, false, refused},
        {"the desktop is still asking", std::nullopt, true, ""},
    };
    // The fake's refusal and asksFirst are set before a fresh model and view are made for each
    // case. No refusal and no pending question means registered, -1 means another program holds
    // the keys, and both desktop statuses share the refused text. A pending question shows no
    // warning.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hotKey.refusalStatus = c.refusal;
        hotKey.asksFirst = c.asksFirst;
        onboardedModel();
        makeView();
        EXPECT_EQ(value("Smart Paste shortcut"), "Super+Shift+V");
        QLabel* shown = nullptr;
        for (auto* label : view->findChildren<QLabel*>()) {
            const std::string text = label->text().toStdString();
            // Only a label actually shown counts, so a hidden warning with the same text is
            // ignored.
            if ((text == taken || text == refused) && shownIn(label, view.get())) {
                EXPECT_EQ(label->accessibleName(), label->text()) << "read out as shown";
                shown = label;
            }
        }
        // With no warning shown this compares an empty string, matching the cases that expect
        // none.
        EXPECT_EQ(shown != nullptr ? shown->text().toStdString() : std::string(), c.warning);
    }
}

TEST_F(SettingsViewTest, AboutNamesThisBuildAndItsPlatform) {
    onboardedModel();
    makeView();
    // String literals joined at compile time with the build's version macro.
    EXPECT_EQ(value("Version"), PENWRIGHT_VERSION " (local source build)");
    EXPECT_EQ(value("Platform"), "Linux (X11)");
    bool explained = false;
    for (auto* label : view->findChildren<QLabel*>()) {
        const QString text = label->text();
        // The label naming the feed variable must describe the Linux setup and must not carry the
        // macOS wording.
        if (text.contains(QStringLiteral("PENWRIGHT_UPDATE_FEED_URL"))) {
            explained = text.contains(QStringLiteral("settings file")) &&
                        text.contains(QStringLiteral("release signing key")) &&
                        text.contains(QStringLiteral("never installed")) &&
                        text.contains(QStringLiteral("Linux has no notarization")) &&
                        !text.contains(QStringLiteral("Info.plist")) &&
                        !text.contains(QStringLiteral("notarization credentials"));
        }
    }
    EXPECT_TRUE(explained) << "the updater's configuration as it is on Linux";
}

TEST_F(SettingsViewTest, AboutSaysWhyABuildWithoutAReleaseKeyNeverChecksForUpdates) {
    onboardedModel();
    // Precondition: this build has no release key, so the view must explain why it never updates.
    ASSERT_FALSE(model->updateController().hasReleaseKey());
    makeView();
    bool said = false;
    for (auto* label : view->findChildren<QLabel*>()) {
        // True once any label carries the exact sentence.
        said = said || label->text() == QStringLiteral("This copy of Penwright was built without a "
                                                       "release signing key, so it never checks "
                                                       "for or downloads updates.");
    }
    EXPECT_TRUE(said);
}

// ---- Autofill -----------------------------------------------------------------------------------

TEST_F(SettingsViewTest, TheAutofillTabShowsTheCommandsShortcutsAndTheLastDecision) {
    commandedModel();
    makeView();
    EXPECT_EQ(value("Smart Paste"), "Super+Shift+V");
    EXPECT_EQ(value("Fill focused field"), "Ctrl+Shift+F");
    EXPECT_EQ(value("Fill recognized blank fields"), "Ctrl+Shift+Return");
    EXPECT_EQ(value("Undo Penwright transaction"), "Ctrl+Alt+Z");
    // Nothing has been focused or filled yet.
    EXPECT_EQ(value("Focused app"), "None");

    // A fake field titled Email is focused, then filled. Once the fill is done after advance(0.1),
    // each decision row shows the result.
    focusField({.title = "Email"});
    actions->fillFocusedField()->trigger();
    advance(0.1);
    ASSERT_EQ(model->lastOutcome().status, FillStatus::filled);
    EXPECT_EQ(value("Focused app"), "Browser");
    EXPECT_EQ(value("Semantic type"), "Email");
    EXPECT_EQ(value("Source chosen"), "Personal");
    EXPECT_EQ(value("Last result"), "Email from Personal");
    EXPECT_EQ(value("OCR in last result"), "No");
}

// ---- Confirmations ------------------------------------------------------------------------------

struct ConfirmCase {
    const char* what;
    // The button label that opens the question.
    const char* button;
    const char* question;
    // The informative text; empty where the question has none.
    const char* detail;
    // The label of the button that carries out the operation.
    const char* confirm;
    // Whether the confirmed operation happened.
    bool (*done)(const AppModel&);
};

class SettingsConfirmationTest : public SettingsViewTest,
                                 public testing::WithParamInterface<ConfirmCase> {
protected:
    // Names each parameter by `what` in test output.
    friend void PrintTo(const ConfirmCase& c, std::ostream* out) { *out << c.what; }
};

TEST_P(SettingsConfirmationTest, CancelDoesNothingAndConfirmDoesIt) {
    const ConfirmCase& c = GetParam();
    onboardedModel();
    // Sets up state each confirmation can undo: launch at login on, a copy 60 seconds old, one
    // learned mapping. None of the done checks holds yet.
    model->updateSettings([](AppSettings& s) { s.launchAtLogin = true; });
    captureOldCopy("a recent copy", 60);
    model->addLearnedMapping("ref no internal", FieldType::company, std::nullopt);
    ASSERT_EQ(model->data().learnedMappings.size(), 1u);
    makeView();

    // Cancel runs first on the same view, so done must stay false; confirm then makes it true.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        auto* opener = control<QPushButton>(c.button);
        ASSERT_NE(opener, nullptr);
        opener->click();
        QMessageBox* box = confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), ui::uiText(c.question).toStdString());
        EXPECT_EQ(box->informativeText().toStdString(), ui::uiText(c.detail).toStdString());
        auto* answer = named<QPushButton>(box, confirm ? QString::fromUtf8(c.confirm)
                                                       : QStringLiteral("Cancel"));
        ASSERT_NE(answer, nullptr);
        answer->click();
        EXPECT_EQ(confirmation(), nullptr) << "the question closes";
        EXPECT_EQ(c.done(*model), confirm);
    }
}

// The final lambda names each instance by its `what`.
INSTANTIATE_TEST_SUITE_P(
    EachQuestion, SettingsConfirmationTest,
    testing::Values(
        ConfirmCase{"ClearRecent", "Clear Recent History\u2026", "Clear recent clipboard history?",
                    "Pinned items remain available.", "Clear Recent History",
                    [](const AppModel& m) { return m.recentEntries().empty(); }},
        ConfirmCase{"ResetMappings", "Reset Learned Mappings\u2026", "Reset all learned mappings?",
                    "", "Reset Mappings",
                    [](const AppModel& m) { return m.data().learnedMappings.empty(); }},
        ConfirmCase{"ShowOnboarding", "Show Onboarding Again\u2026", "Show onboarding again?", "",
                    "Show Onboarding",
                    [](const AppModel& m) { return !m.data().onboardingCompleted; }},
        ConfirmCase{"Erase", "Erase All Penwright Data\u2026",
                    "Erase the encrypted vault, profiles, clipboard, pins, activity, mappings, and "
                    "Keychain key?",
                    "This cannot be undone. Launch at login will also be disabled and onboarding "
                    "will restart.",
                    "Erase All Local Data",
                    [](const AppModel& m) {
                        // Erase is judged by several effects at once: onboarding due again,
                        // history and mappings empty, and no email left in the first profile.
                        return !m.data().onboardingCompleted && m.recentEntries().empty() &&
                               m.data().learnedMappings.empty() &&
                               !m.data().profiles[0].values.contains(FieldType::email);
                    }}),
    [](const testing::TestParamInfo<ConfirmCase>& param) { return param.param.what; });

// Checks the effects outside the model: the vault file on disk, the login item and the onboarding
// callback.
TEST_F(SettingsViewTest, EraseAlsoRemovesTheVaultFileAndTheLoginItem) {
    onboardedModel();
    model->updateSettings([](AppSettings& s) { s.launchAtLogin = true; });
    ASSERT_TRUE(std::filesystem::exists(vaultPath()));
    ASSERT_TRUE(loginItems.enabled);
    makeView();
    // No null checks here; the parameterized test already covers finding this button and its
    // question.
    control<QPushButton>("Erase All Penwright Data\u2026")->click();
    named<QPushButton>(confirmation(), QStringLiteral("Erase All Local Data"))->click();
    EXPECT_FALSE(std::filesystem::exists(vaultPath()));
    EXPECT_FALSE(loginItems.enabled);
    EXPECT_EQ(onboardingShows, 1) << "onboarding is due again";
}

// ---- The window ---------------------------------------------------------------------------------

TEST_F(SettingsViewTest, TheSettingsCommandOpensOneWindowAndRaisesItAgain) {
    onboardedModel();
    // The second shell command opens the settings window, so triggering the settings action goes
    // through AppActions to settings->open(). The window is created next, before anything
    // triggers.
    actions = std::make_unique<ui::AppActions>(
        *signals, ui::AppActions::ShellCommands{[] {}, [this] { settings->open(); }, [] {}});
    settings = std::make_unique<ui::SettingsWindow>(*signals, *actions, [] {});
    // No view exists until the window is first opened.
    EXPECT_EQ(settings->view(), nullptr) << "made when first asked for";

    actions->settings()->trigger();
    ui::SettingsView* first = settings->view();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(620, 590));
    const QStringList tabs = {QStringLiteral("General"), QStringLiteral("Privacy"),
                              QStringLiteral("Autofill"), QStringLiteral("Advanced")};
    ASSERT_EQ(first->tabs()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(first->tabs()->tabText(i), tabs[i]);
    }

    // Closing only hides the view. The second trigger must show the same object again, not make a
    // new one.
    first->close();
    EXPECT_FALSE(first->isVisible());
    actions->settings()->trigger();
    EXPECT_EQ(settings->view(), first) << "the same window";
    EXPECT_TRUE(first->isVisible());
    // Counts top-level settings views to prove only one was ever created.
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        windows += qobject_cast<ui::SettingsView*>(widget) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
}

TEST_F(SettingsViewTest, OnboardingMadeDueInTheSettingsShowsInTheMainWindow) {
    onboardedModel();
    makeWindow();
    // The window's onboarding callback presents the main window.
    settings =
        std::make_unique<ui::SettingsWindow>(*signals, *actions, [this] { window->present(); });
    settings->open();
    // Precondition: the main window starts hidden, so the later visibility check shows that the
    // callback ran.
    ASSERT_FALSE(window->isVisible()) << "closed to the tray";
    view.reset();
    auto* opener = named<QPushButton>(settings->view(), ui::uiText("Show Onboarding Again\u2026"));
    ASSERT_NE(opener, nullptr);
    opener->click();
    // Searched within the window's view, because confirmation() looks only in the fixture's own
    // view, which this test never makes.
    QMessageBox* box = settings->view()->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    named<QPushButton>(box, QStringLiteral("Show Onboarding"))->click();
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(window->onboardingSheet(), nullptr);
    EXPECT_TRUE(window->onboardingSheet()->isVisible());
}

} // namespace
} // namespace penwright::ui_test
