/*
 * Tests the onboarding sheet on its own, without a main window. openSheet builds the sheet over
 * the fixture's signals and shows it, so a model must be made first. goToStep walks forward by
 * clicking whichever forward button is present until the view's state reaches the wanted step.
 * Checks read the sheet's OnboardingState directly, because edits stay in that state until Start
 * stores them in the model and accepts the dialog. Further tests cover contact import, permission
 * cards, relaunch reporting and the per-desktop feature summary.
 */
#include "UiFixture.hpp"
#include "support/SampleSessions.hpp"
#include "ui/onboarding/OnboardingSheet.hpp"
#include "ui/onboarding/OnboardingView.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace penwright::ui_test {
namespace {

using ui::OnboardingSheet;
using ui::OnboardingState;

// The names the forward button can have. forward() expects exactly one of them to exist at any
// step.
const char* const bottomButtons[] = {"Continue", "Skip / Continue", "Start Penwright"};

class OnboardingTest : public UiFixture {
protected:
    // Replaces any earlier sheet. The model and signals must already exist, since the sheet is
    // built on the signals.
    OnboardingSheet& openSheet() {
        sheet = std::make_unique<OnboardingSheet>(*signals);
        sheet->show();
        return *sheet;
    }
    // Reads the view's state, so tests can see values the flow holds before anything is stored.
    const OnboardingState& state() const { return sheet->view()->state(); }

    template <class Widget = QAbstractButton>
    Widget* shown(const char* name) {
        // Records a failure unless shownIn confirms the widget is visible within the sheet. It
        // returns null in that case, so callers only need to check for null.
        Widget* widget = named<Widget>(sheet.get(), QString::fromUtf8(name));
        EXPECT_TRUE(shownIn(widget, sheet.get())) << name << " is shown";
        return shownIn(widget, sheet.get()) ? widget : nullptr;
    }
    void click(const char* name) {
        QAbstractButton* button = shown(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    // The one bottom button that moves on, whatever it reads on this step.
    QPushButton* forward() {
        QPushButton* found = nullptr;
        for (const char* name : bottomButtons) {
            // Absent names give null, so only the current step's button should match. A second
            // match records a failure.
            if (auto* button = named<QPushButton>(sheet.get(), QString::fromUtf8(name))) {
                EXPECT_EQ(found, nullptr) << "two forward buttons";
                found = button;
            }
        }
        return found;
    }
    void goToStep(int step) {
        // Only moves forward. If the target is behind the current step, the loop exits at once and
        // the ASSERT_EQ fails. An ASSERT inside a helper leaves only the helper, not the test.
        while (state().step < step) {
            QPushButton* next = forward();
            ASSERT_NE(next, nullptr);
            next->click();
        }
        ASSERT_EQ(state().step, step);
    }
    QLineEdit* edit(const char* name) { return shown<QLineEdit>(name); }
    // Exact text match, counted only for labels that are visible within the sheet.
    bool captionShown(const QString& text) {
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text() == text && shownIn(label, sheet.get())) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<OnboardingSheet> sheet;
};

TEST_F(OnboardingTest, EachStepShowsItsNumberBackAndForwardButton) {
    struct StepCase {
        int step;
        bool back;
        const char* forward;
    };
    // Step 3 reads Skip / Continue and the last step reads Start Penwright. Every step after the
    // first has Back.
    const StepCase cases[] = {
        {0, false, "Continue"},       {1, true, "Continue"}, {2, true, "Continue"},
        {3, true, "Skip / Continue"}, {4, true, "Continue"}, {5, true, "Start Penwright"},
    };
    makeModel();
    openSheet();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(state().step, c.step);
        // Step numbers are one-based on screen: step 0 shows Step 1 of 6.
        EXPECT_TRUE(captionShown(QStringLiteral("Step %1 of 6").arg(c.step + 1)));
        EXPECT_EQ(shownIn(named<QPushButton>(sheet.get(), QStringLiteral("Back")), sheet.get()),
                  c.back);
        QPushButton* next = forward();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->accessibleName().toStdString(), c.forward);
        EXPECT_EQ(next->text().toStdString(), c.forward);
        EXPECT_TRUE(shownIn(next, sheet.get()));
        // The last button is not clicked, because Start would complete onboarding. The test goes
        // back from step 5 to step 4 instead.
        if (c.step < OnboardingState::stepCount - 1) {
            next->click();
        }
    }
    click("Back");
    EXPECT_EQ(state().step, 4);
    EXPECT_FALSE(model->data().onboardingCompleted);
}

TEST_F(OnboardingTest, StartIsEnabledOnlyOnceARetentionPolicyIsChosen) {
    struct RetentionCase {
        const char* choice;
        bool startEnabled;
    };
    // "Choose…" last: going back to it must disable the button again.
    const RetentionCase cases[] = {
        {"Daily", true},        {"Weekly", true},        {"Monthly", true},
        {"Never delete", true}, {"Choose\u2026", false},
    };
    makeModel();
    openSheet();
    goToStep(OnboardingState::finish);
    QPushButton* start = shown<QPushButton>("Start Penwright");
    ASSERT_NE(start, nullptr);
    // A new vault holds no retention, so the radio group starts on Choose… and Start is disabled.
    EXPECT_FALSE(start->isEnabled()) << "a new vault has no retention chosen";
    EXPECT_TRUE(captionShown(QStringLiteral("Choose a retention policy to continue.")));
    for (const RetentionCase& c : cases) {
        SCOPED_TRACE(c.choice);
        click(c.choice);
        EXPECT_EQ(start->isEnabled(), c.startEnabled);
        // The ready caption and the enabled Start button must change together on every choice.
        EXPECT_EQ(captionShown(QStringLiteral(
                      "Ready. Penwright will remain local and can be paused at any time.")),
                  c.startEnabled);
    }
    EXPECT_FALSE(model->data().onboardingCompleted);
}

TEST_F(OnboardingTest, ShowsTheStoredProfilesAndSettingsNotTheDefaults) {
    struct SeedCase {
        const char* vault;
        bool returning;
        const char* retention;
        const char* activeProfile;
        bool launchAtLogin;
    };
    const SeedCase cases[] = {
        {"new", false, "Choose\u2026", "Personal", true},
        {"reset after onboarding", true, "Weekly", "Work", false},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.vault);
        // Everything from the previous case is dropped before a new model is made.
        sheet.reset();
        signals.reset();
        model.reset();
        if (c.returning) {
            AppModel& m = onboardedModel(); // weekly, not at login, an e-mail address
            m.setActiveProfile(m.data().profiles[1].id);
            m.resetOnboarding();
        } else {
            makeModel();
        }
        // A copy taken before the sheet opens, so the comparisons use what was stored, not what
        // the flow may change.
        const AppData stored = model->data();
        openSheet();
        EXPECT_TRUE(state().personal == stored.profiles[0]) << "the stored Personal profile";
        EXPECT_TRUE(state().work == stored.profiles[1]) << "the stored Work profile";
        goToStep(OnboardingState::profiles);
        const auto storedEmail = stored.profiles[0].values.find(FieldType::email);
        QLineEdit* email = edit("Personal Email");
        ASSERT_NE(email, nullptr);
        // When no email is stored, the field must be empty.
        EXPECT_TRUE(email->text().toStdString() ==
                    (storedEmail == stored.profiles[0].values.end() ? "" : storedEmail->second))
            << "the Personal email field shows the stored email";
        goToStep(OnboardingState::finish);
        auto* retention = shown<QRadioButton>(c.retention);
        ASSERT_NE(retention, nullptr);
        EXPECT_TRUE(retention->isChecked());
        auto* profile = shown<QPushButton>(c.activeProfile);
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(profile->isChecked());
        auto* login = shown<QCheckBox>("Launch Penwright at login");
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->isChecked(), c.launchAtLogin);
        // Start is enabled only when a retention was stored. For the new vault, Choose… leaves it
        // disabled.
        EXPECT_EQ(shown<QPushButton>("Start Penwright")->isEnabled(), c.returning);
    }
}

TEST_F(OnboardingTest, AppliedContactChangesOnlyTheFlowsPersonalProfile) {
    // Two contacts, only the first carrying a company and an email. With its placeholder, the
    // picker then holds three items.
    contacts.status = ContactsAuthorization::authorized;
    contacts.requestAnswer = Expected<bool, std::string>(true);
    ContactRecord ada;
    ada.identifier = "c1";
    ada.givenName = "Ada";
    ada.familyName = "Lovelace";
    ada.organizationName = "Analytical Engines";
    ada.emailAddresses = {"ada@example.test"};
    ContactRecord grace;
    grace.identifier = "c2";
    grace.givenName = "Grace";
    contacts.contacts = {ada, grace};
    makeModel();
    openSheet();
    goToStep(OnboardingState::contacts);
    // The picker stays hidden until contacts have been loaded.
    EXPECT_FALSE(shownIn(named<QComboBox>(sheet.get(), "Contact"), sheet.get()));

    click("Load Contacts");
    advance(0.1);
    ASSERT_EQ(model->contacts().size(), 2u);
    EXPECT_NE(shown<QPushButton>("Refresh Contacts"), nullptr);
    auto* contactPicker = shown<QComboBox>("Contact");
    ASSERT_NE(contactPicker, nullptr);
    ASSERT_EQ(contactPicker->count(), 3);
    EXPECT_EQ(contactPicker->itemText(0).toStdString(), "Choose a contact\u2026");
    EXPECT_FALSE(shownIn(named<QPushButton>(sheet.get(), "Apply Reviewed Values"), sheet.get()))
        << "nothing to apply before a contact is chosen";

    const AppData before = model->data();
    const UserProfile work = state().work;
    // Index 1 is the first contact, because index 0 is the placeholder.
    contactPicker->setCurrentIndex(1);
    EXPECT_EQ(state().selectedContactID, "c1");
    click("Apply Reviewed Values");
    const UserProfile& personal = state().personal;
    EXPECT_TRUE(personal.values.contains(FieldType::firstName) &&
                personal.values.at(FieldType::firstName) == "Ada")
        << "firstName from the contact";
    EXPECT_TRUE(personal.values.contains(FieldType::company)) << "company from the contact";
    EXPECT_TRUE(state().work == work) << "Work untouched";
    // Applying changes only the flow's state. Stored data stays equal to the earlier copy until
    // Start is clicked.
    EXPECT_TRUE(model->data() == before) << "the vault waits for completion";

    goToStep(OnboardingState::profiles);
    ASSERT_NE(edit("Personal First name"), nullptr);
    EXPECT_TRUE(edit("Personal First name")->text() == QStringLiteral("Ada"))
        << "the Personal firstName field shows the applied contact";
    ASSERT_NE(edit("Work Company"), nullptr);
    EXPECT_TRUE(edit("Work Company")->text().isEmpty()) << "Work company untouched";

    goToStep(OnboardingState::finish);
    // A retention must be chosen, or Start stays disabled.
    click("Daily");
    click("Start Penwright");
    ASSERT_TRUE(model->data().onboardingCompleted);
    EXPECT_TRUE(model->data().profiles[0] == state().personal) << "the applied Personal stored";
    EXPECT_TRUE(model->data().profiles[1] == work) << "Work stored as it was";
}

TEST_F(OnboardingTest, RefusedContactsAccessIsShownUnderTheButton) {
    contacts.requestAnswer = Expected<bool, std::string>(false);
    makeModel();
    openSheet();
    goToStep(OnboardingState::contacts);
    EXPECT_FALSE(captionShown(QStringLiteral("Contacts permission was not granted.")));
    click("Load Contacts");
    advance(0.1);
    EXPECT_TRUE(captionShown(QStringLiteral("Contacts permission was not granted.")));
    EXPECT_NE(shown<QPushButton>("Load Contacts"), nullptr) << "still nothing loaded";
    EXPECT_FALSE(shownIn(named<QComboBox>(sheet.get(), "Contact"), sheet.get()));
}

TEST_F(OnboardingTest, StartStoresWhatWasTypedAndChosenThenCloses) {
    makeModel();
    OnboardingSheet& s = openSheet();
    goToStep(OnboardingState::profiles);
    ASSERT_NE(edit("Personal Email"), nullptr);
    ASSERT_NE(edit("Work Company"), nullptr);
    QTest::keyClicks(edit("Personal Email"), "me@home.test");
    QTest::keyClicks(edit("Work Company"), "Acme");
    EXPECT_FALSE(model->data().profiles[0].values.contains(FieldType::email))
        << "typing stores nothing before completion";

    goToStep(OnboardingState::finish);
    click("Work");
    click("Monthly");
    // For a new vault the box starts checked, as the seed test shows, so this click unchecks it
    // and launchAtLogin is stored false.
    click("Launch Penwright at login");
    EXPECT_TRUE(s.isVisible());
    click("Start Penwright");

    const AppData& data = model->data();
    EXPECT_TRUE(data.onboardingCompleted);
    ASSERT_EQ(data.profiles.size(), 2u);
    EXPECT_TRUE(data.profiles[0].values.contains(FieldType::email) &&
                data.profiles[0].values.at(FieldType::email) == "me@home.test")
        << "email typed into Personal";
    EXPECT_TRUE(data.profiles[1].values.contains(FieldType::company) &&
                data.profiles[1].values.at(FieldType::company) == "Acme")
        << "company typed into Work";
    EXPECT_EQ(data.activeProfileID, data.profiles[1].id);
    EXPECT_EQ(data.settings.retention, RetentionPolicy::monthly);
    EXPECT_FALSE(data.settings.launchAtLogin);
    EXPECT_FALSE(s.isVisible());
    // Start stores the values and accepts the dialog, which hides it.
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST_F(OnboardingTest, TheSheetCannotBeDismissedBeforeCompletion) {
    makeModel();
    OnboardingSheet& s = openSheet();
    EXPECT_EQ(s.size(), QSize(760, 720));
    EXPECT_EQ(s.windowModality(), Qt::WindowModal);
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_TRUE(s.isVisible()) << "Escape";
    // close() returns false because the close is refused. Escape and reject() are ignored in the
    // same way.
    EXPECT_FALSE(s.close());
    EXPECT_TRUE(s.isVisible()) << "close button";
    s.reject();
    EXPECT_TRUE(s.isVisible()) << "reject";
}

TEST_F(OnboardingTest, PermissionCardsFollowTheGrantsAndReportAFailedRelaunch) {
    // Both permissions start denied, so each card first offers Request.
    desktop.trusted = false;
    screenCaptureAllowed = false;
    makeModel();
    openSheet();
    goToStep(OnboardingState::permissions);

    click("Accessibility: Request");
    EXPECT_EQ(desktop.trustRequests, 1);
    desktop.trusted = true;
    // The card changes to Granted only after advance, not at the click.
    advance(1.0);
    EXPECT_NE(shown("Accessibility: Granted"), nullptr);

    // Granted while running: it only reaches a new process.
    screenCaptureAllowed = true;
    click("Screen Recording: Request");
    EXPECT_TRUE(captionShown(QStringLiteral("Relaunch required")));

    struct RelaunchCase {
        const char* failure;
        const char* shown;
    };
    const RelaunchCase cases[] = {
        {"The launcher is missing.", "The launcher is missing."},
        {"", "Unknown relaunch error"},
    };
    for (const RelaunchCase& c : cases) {
        SCOPED_TRACE(c.shown);
        click("Screen Recording: Quit & Relaunch");
        ASSERT_TRUE(relaunch.hasPendingLaunch());
        relaunch.finishLaunch(std::string(c.failure));
        QMessageBox* alert = nullptr;
        for (QMessageBox* box : sheet->findChildren<QMessageBox*>()) {
            if (box->isVisible()) {
                alert = box;
            }
        }
        ASSERT_NE(alert, nullptr);
        // Unlike the window's alert, the sheet puts the fixed title in text and the failure in
        // informativeText.
        EXPECT_EQ(alert->text().toStdString(), "Could not relaunch Penwright");
        EXPECT_EQ(alert->informativeText().toStdString(), c.shown);
        QPushButton* ok = named<QPushButton>(alert, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        ok->click();
        EXPECT_FALSE(model->permissions().lastRelaunchError());
        EXPECT_FALSE(alert->isVisible());
    }
    // Each relaunch failed, so the process was never ended.
    EXPECT_FALSE(relaunch.terminated);
}

TEST_F(OnboardingTest, ThePermissionStepSaysWhatWorksOnThisDesktop) {
    // A sway session. The table below lists what the step must report for it.
    session = test_support::swaySession();
    makeModel();
    openSheet();
    goToStep(OnboardingState::permissions);
    struct FeatureCase {
        const char* name;
        const char* status;
    };
    const FeatureCase features[] = {{"Direct fill", "Works"},
                                    {"Clipboard capture", "Works"},
                                    {"Paste fallback", "Works"},
                                    {"Global shortcut", "Unavailable"},
                                    {"Screen reading (OCR)", "Unavailable"},
                                    {"Panel placement", "Limited"}};
    for (const FeatureCase& c : features) {
        auto* status = shown<QLabel>(c.name);
        ASSERT_NE(status, nullptr) << c.name;
        EXPECT_EQ(status->accessibleDescription(), c.status) << c.name;
    }
    auto* advice = shown<QLabel>("Global shortcut: what to do");
    ASSERT_NE(advice, nullptr);
    EXPECT_TRUE(advice->accessibleDescription().contains(
        "bindsym Mod4+Shift+v exec penwright-cli app smart-paste"));
    // Advice labels exist only for features that are unavailable or limited.
    EXPECT_EQ(named<QLabel>(sheet.get(), "Clipboard capture: what to do"), nullptr)
        << "nothing to do about what works";
    auto* line = shown<QLabel>("Desktop session");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->accessibleDescription().contains("sway"));
    // Nothing to ask for where the session gives no screen to read.
    auto* screen = named<QPushButton>(sheet.get(), "Screen Recording: Unavailable");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isEnabled());
}

TEST_F(OnboardingTest, OnX11ThePermissionStepOnlySaysEverythingWorks) {
    // No session is set here, so the fixture's default applies. The test expects it to produce the
    // single X11 summary line and no feature rows.
    makeModel();
    openSheet();
    goToStep(OnboardingState::permissions);
    auto* line = shown<QLabel>("Desktop support");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->accessibleDescription(), "Every feature works on this X11 session.");
    EXPECT_EQ(named<QLabel>(sheet.get(), "Global shortcut"), nullptr);
    EXPECT_EQ(named<QLabel>(sheet.get(), "Desktop session"), nullptr);
    EXPECT_EQ(named<QPushButton>(sheet.get(), "Screen Recording: Unavailable"), nullptr);
}

} // namespace
} // namespace penwright::ui_test
