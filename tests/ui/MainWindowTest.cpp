/*
 * Drives the main window through a shell fixture. Each test first builds a model, then makes the
 * window and shows or presents it. commandedModel leaves an onboarded vault and makeModel leaves a
 * new one. Checks compare widgets, found by object or accessible name, against model state. The
 * helpers find toolbar buttons, menu-bar menus, the window's one visible direct-child message box,
 * and the visible onboarding sheets. Tests cover sidebar navigation, the pause and profile
 * toolbar, menus that mirror the tray, in-window shortcuts, closing to hide, when the sheet
 * appears, and store, keyring and relaunch alerts. Where a result arrives later, advance and
 * processEvents run between the action and its check.
 */
#include "ShellFixture.hpp"
#include "platform/sim/SimKeyring.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PageHeader.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace penwright::ui_test {
namespace {

class MainWindowTest : public ShellFixture {
protected:
    // Builds the fixture's window and shows it with show(), not present(). The model must already
    // exist; every test creates one before calling this.
    ui::MainWindow& shownWindow() {
        makeWindow();
        window->show();
        return *window;
    }
    // Searches only the toolbar that findChild returns first, by object or accessible name. It
    // returns null when there is no such button, which callers assert against.
    QToolButton* toolButton(const char* name) {
        return named<QToolButton>(window->findChild<QToolBar*>(), QString::fromUtf8(name));
    }
    // Compares the top-level action text exactly, so a title carrying a mnemonic ampersand would
    // not match. It returns null when no menu-bar entry has that title.
    QMenu* menuBarMenu(const char* title) {
        for (QAction* action : window->menuBar()->actions()) {
            if (action->text() == QLatin1String(title)) {
                return action->menu();
            }
        }
        return nullptr;
    }
    // The window's own alert on screen (the onboarding sheet's are not the window's).
    QMessageBox* alert() {
        QMessageBox* found = nullptr;
        // Only direct children of the window count, so boxes parented to the onboarding sheet are
        // skipped. A second visible box fails the test, but the last one found is still returned.
        for (auto* box : window->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
            if (box->isVisible()) {
                EXPECT_EQ(found, nullptr) << "two alerts at once";
                found = box;
            }
        }
        return found;
    }
    std::vector<ui::OnboardingSheet*> shownSheets() {
        std::vector<ui::OnboardingSheet*> shown;
        // findChildren searches the whole tree, so a sheet anywhere under the window is found.
        // Only visible ones are kept, so a hidden sheet still awaiting deletion is left out.
        for (auto* sheet : window->findChildren<ui::OnboardingSheet*>()) {
            if (sheet->isVisible()) {
                shown.push_back(sheet);
            }
        }
        return shown;
    }
    // Runs pending DeferredDelete events, so objects scheduled for deletion are really gone before
    // a test checks that a pointer has become null.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Passes the first two stored profiles back unchanged and makes the first one active. It also
    // passes weekly retention and false for the last flag. The model must hold at least two
    // profiles.
    void completeOnboarding() {
        model->completeOnboarding(model->data().profiles[0], model->data().profiles[1],
                                  model->data().profiles[0].id, RetentionPolicy::weekly, false);
    }
    // The vault file inside the fixture directory. Tests overwrite it to provoke store errors or
    // read it to prove it was left untouched.
    std::filesystem::path vaultPath() const { return dir / "Penwright.vault"; }
};

// ---- Sidebar and sections ---------------------------------------------------------------------

TEST_F(MainWindowTest, EachSidebarSectionShowsItsPage) {
    // An onboarded vault, so no modal onboarding sheet covers the pages being clicked.
    commandedModel();
    shownWindow();
    // The private sections show their pages once the archive is unlocked (the gate has its own
    // tests).
    owner.promptAnswer = true;
    model->unlockPrivateArchive();
    advance(0.1);
    // Asserting the unlock first means a later failure is about navigation, not about the gate.
    ASSERT_TRUE(model->authenticator().isUnlocked());
    auto* list = named<QListWidget>(window.get(), QStringLiteral("Sections"));
    ASSERT_NE(list, nullptr);

    struct Section {
        ui::AppSection section;
        const char* title;
        const char* header;
    };
    // The table is in sidebar order, and the row index is also the index into it, so the two must
    // stay in step.
    const Section sections[] = {
        {ui::AppSection::home, "Home", "Ready when you are"},
        {ui::AppSection::clipboard, "Smart Clipboard", "Smart Clipboard"},
        {ui::AppSection::pinned, "Pinned Library", "Pinned Library"},
        {ui::AppSection::profiles, "Profile Vault", "Profile Vault"},
        {ui::AppSection::activity, "Activity", "Activity"},
        {ui::AppSection::learning, "Learned Fields", "Learned Fields"},
        {ui::AppSection::security, "Security", "Security & privacy"},
    };
    ASSERT_EQ(list->count(), 7);
    // The first row of the table is home and the loop starts at row 6, so the first click already
    // changes the selection.
    EXPECT_EQ(window->selection(), ui::AppSection::home) << "the window opens on Home";
    EXPECT_TRUE(home->isVisible());

    // Backwards, so that every row is a change of selection.
    for (int row = 6; row >= 0; --row) {
        const Section& s = sections[row];
        SCOPED_TRACE(s.title);
        QListWidgetItem* item = list->item(row);
        EXPECT_EQ(item->text().toStdString(), s.title);
        EXPECT_EQ(item->data(Qt::AccessibleTextRole).toString().toStdString(), s.title);
        // Clicking at the row's visual centre drives the selection through the list itself rather
        // than through select().
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        EXPECT_EQ(window->selection(), s.section);

        // Gathers the accessible names of all visible page headers. Exactly one must be visible,
        // and it must be the header of the clicked section.
        std::vector<std::string> headers;
        for (auto* header : window->findChildren<ui::PageHeader*>()) {
            if (header->isVisible()) {
                headers.push_back(header->accessibleName().toStdString());
            }
        }
        EXPECT_EQ(headers, std::vector<std::string>{s.header});
        EXPECT_EQ(home->isVisible(), s.section == ui::AppSection::home);
    }

    // The reverse path: selecting from code must move the sidebar too. Activity is row 4 in the
    // table above.
    window->select(ui::AppSection::activity);
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_NE(named<ui::PageHeader>(window.get(), QStringLiteral("Activity")), nullptr);
    EXPECT_TRUE(named<ui::PageHeader>(window.get(), QStringLiteral("Activity"))->isVisible());
}

TEST_F(MainWindowTest, TheStatusRowAndToolbarFollowTheModel) {
    commandedModel();
    shownWindow();
    auto* status = named<QLabel>(window.get(), QStringLiteral("Status"));
    QToolButton* profile = toolButton("Active profile");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(profile, nullptr);

    struct PauseCase {
        bool paused;
        const char* status;
        const char* button;
        const char* toolTip;
        const char* symbol;
    };
    // For each state the case sets it, checks the texts and icon, clicks, and then restores the
    // state, so the click's toggle does not leak into the next case.
    const PauseCase cases[] = {
        {false, "Private and active", "Pause", "Pause clipboard, OCR, autofill, and learning",
         "pause.circle"},
        {true, "Paused", "Resume", "Resume all capture and filling", "play.circle.fill"},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.status);
        model->setPaused(c.paused);
        EXPECT_EQ(status->text().toStdString(), c.status);
        // The button is looked up by its current name. Finding it as Resume while paused therefore
        // also shows that its name follows the state.
        QToolButton* pause = toolButton(c.button);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->text().toStdString(), c.button);
        EXPECT_EQ(pause->toolTip().toStdString(), c.toolTip);
        EXPECT_TRUE(sameIcon(pause->icon(), ui::symbolIcon(c.symbol)));
        pause->click();
        EXPECT_EQ(model->isPaused(), !c.paused) << "the button toggles pause";
        model->setPaused(c.paused);
    }

    struct ProfileCase {
        int index;
        const char* text;
        const char* symbol;
    };
    for (const ProfileCase& c :
         {ProfileCase{1, "Work", "briefcase"}, ProfileCase{0, "Personal", "person.crop.circle"}}) {
        SCOPED_TRACE(c.text);
        model->setActiveProfile(model->data().profiles[static_cast<std::size_t>(c.index)].id);
        EXPECT_EQ(profile->text().toStdString(), c.text);
        EXPECT_TRUE(sameIcon(profile->icon(), ui::symbolIcon(c.symbol)));
    }
    // After the loop profiles[0] is active, so triggering the second menu entry is a real change,
    // which is checked by id.
    ASSERT_NE(profile->menu(), nullptr);
    ASSERT_EQ(profile->menu()->actions().size(), 2);
    profile->menu()->actions().at(1)->trigger();
    EXPECT_EQ(model->activeProfile().id, model->data().profiles[1].id);

    // The last pause case leaves the model paused, so it is unpaused before Smart Paste is
    // clicked.
    model->setPaused(false);
    QToolButton* smartPaste = toolButton("Smart Paste");
    ASSERT_NE(smartPaste, nullptr);
    EXPECT_EQ(smartPaste->toolTip().toStdString(), "Smart Paste (Super+Shift+V)");
    smartPaste->click();
    EXPECT_EQ(picker.shown, 1);
}

TEST_F(MainWindowTest, TheMenuBarCarriesTheTrayCommandsAndTheFillMenu) {
    commandedModel();
    shownWindow();
    QMenu* app = menuBarMenu("Penwright");
    QMenu* fill = menuBarMenu("Fill");
    ASSERT_NE(app, nullptr);
    ASSERT_NE(fill, nullptr);
    // A fresh menu filled from the same action set is the reference. The app menu must list the
    // same entries, in the same order, compared by text.
    QMenu tray;
    actions->fillTrayMenu(tray);
    const QList<QAction*> appEntries = app->actions();
    const QList<QAction*> trayEntries = tray.actions();
    ASSERT_EQ(appEntries.size(), trayEntries.size());
    for (qsizetype i = 0; i < appEntries.size(); ++i) {
        EXPECT_EQ(appEntries[i]->text(), trayEntries[i]->text()) << "entry " << i;
    }
    QMenu commands;
    actions->fillCommandMenu(commands);
    // The Fill menu is compared only by its number of entries.
    EXPECT_EQ(fill->actions().size(), commands.actions().size());
}

// The in-window shortcuts reach their commands (an ambiguous shortcut would reach none).
TEST_F(MainWindowTest, TheFillShortcutsWorkInTheWindow) {
    commandedModel();
    shownWindow();
    window->activateWindow();
    // Key clicks reach the active window, so the shortcuts are sent only once activation is
    // confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focused Email field is the fill target. Its text is checked again after the undo.
    auto email = focusField({.title = "Email"});
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

    QTest::keyClick(window.get(), Qt::Key_V, ctrlShift);
    EXPECT_EQ(picker.shown, 1) << "Ctrl+Shift+V";
    QTest::keyClick(window.get(), Qt::Key_F, ctrlShift);
    // The fill's outcome arrives later, hence advance before the status is checked.
    advance(0.1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::filled) << "Ctrl+Shift+F";
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    advance(1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::undone) << "Ctrl+Alt+Z";
    EXPECT_TRUE(email->text().empty()) << "the email fill was taken back";
    QTest::keyClick(window.get(), Qt::Key_Return, ctrlShift);
    advance(1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::filledForm) << "Ctrl+Shift+Return";
    QTest::keyClick(window.get(), Qt::Key_P, ctrlShift);
    EXPECT_TRUE(model->isPaused()) << "Ctrl+Shift+P";
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1) << "Ctrl+Q";
}

// ---- Closing, onboarding ----------------------------------------------------------------------

TEST_F(MainWindowTest, ClosingOnlyHidesTheWindow) {
    commandedModel();
    shownWindow();
    // The close event is sent directly. The window ignores it and hides, and quits stays 0.
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(quits, 0);
    window->present();
    EXPECT_TRUE(window->isVisible());
}

// Parameter true runs against an onboarded vault, false against a new one.
class OnboardingPresentationTest : public MainWindowTest,
                                   public testing::WithParamInterface<bool> {};

TEST_P(OnboardingPresentationTest, TheSheetIsPresentedExactlyWhileOnboardingIsIncomplete) {
    const bool onboarded = GetParam();
    if (onboarded) {
        commandedModel();
    } else {
        makeModel();
    }
    makeWindow();
    // Making the window alone shows no sheet. The sheet depends on the window being presented.
    EXPECT_TRUE(shownSheets().empty()) << "nothing before the window is shown";
    window->present();
    window->present(); // a second "Open Penwright" presents no second sheet
    EXPECT_EQ(shownSheets().size(), onboarded ? 0u : 1u);
    EXPECT_EQ(window->onboardingSheet() != nullptr, !onboarded);
    if (!onboarded) {
        EXPECT_TRUE(window->onboardingSheet()->isModal());
    }
}

// The suite names are chosen so that each case reads as onboarded or newVault.
INSTANTIATE_TEST_SUITE_P(Cases, OnboardingPresentationTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "onboarded" : "newVault";
                         });

TEST_F(MainWindowTest, ReopeningTheWindowDuringOnboardingShowsTheSheetAgain) {
    makeModel();
    shownWindow();
    ASSERT_EQ(shownSheets().size(), 1u);
    // close() hides the window, as the earlier test shows, rather than ending it.
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->present();
    EXPECT_EQ(shownSheets().size(), 1u);
    // findChildren also counts hidden sheets, so a count of one means the sheet was reused, not a
    // second one made.
    EXPECT_EQ(window->findChildren<ui::OnboardingSheet*>().size(), 1) << "the same sheet";
}

TEST_F(MainWindowTest, TheSheetClosesOnCompletionAndReturnsAfterAReset) {
    makeModel();
    shownWindow();
    ASSERT_EQ(shownSheets().size(), 1u);
    completeOnboarding();
    // Completion hides the sheet at once. Its deletion is deferred, so deletes are flushed before
    // onboardingSheet() can be null.
    EXPECT_TRUE(shownSheets().empty());
    flushDeletes();
    EXPECT_EQ(window->onboardingSheet(), nullptr);

    model->resetOnboarding();
    EXPECT_EQ(shownSheets().size(), 1u) << "reset while the window is shown";
    completeOnboarding();
    flushDeletes();

    window->hide();
    // A reset while the window is hidden creates no sheet. The sheet comes only when present()
    // shows the window again.
    model->resetOnboarding();
    EXPECT_EQ(window->onboardingSheet(), nullptr) << "not while the window is hidden";
    window->present();
    EXPECT_EQ(shownSheets().size(), 1u) << "on showing the window again";
}

// ---- Alerts -----------------------------------------------------------------------------------

struct Dismissal {
    const char* how;
    void (*dismiss)(QMessageBox& box);
};

class StoreAlertTest : public MainWindowTest, public testing::WithParamInterface<Dismissal> {};

TEST_P(StoreAlertTest, AnUnreadableVaultIsReportedUntilTheAlertIsDismissed) {
    { std::ofstream(vaultPath()) << "not a vault at all"; }
    commandedModel();
    ASSERT_TRUE(model->storeError());
    const std::string error = *model->storeError();
    makeWindow();
    EXPECT_EQ(alert(), nullptr) << "no alert while the window is hidden";
    window->show();

    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "Penwright needs attention");
    EXPECT_EQ(box->accessibleName().toStdString(), "Penwright needs attention");
    EXPECT_EQ(box->text().toStdString(), error);
    ASSERT_NE(named<QPushButton>(box, QStringLiteral("OK")), nullptr);
    // Whichever way the box closes, the model's error must be cleared and no alert may remain.
    GetParam().dismiss(*box);
    EXPECT_FALSE(model->storeError());
    EXPECT_EQ(alert(), nullptr);
}

// Cases are named after how, so they show as OK, Escape and Close.
INSTANTIATE_TEST_SUITE_P(
    ByAnyMeans, StoreAlertTest,
    testing::Values(Dismissal{"OK",
                              [](QMessageBox& box) {
                                  named<QPushButton>(&box, QStringLiteral("OK"))->click();
                              }},
                    Dismissal{"Escape",
                              [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
                    Dismissal{"Close", [](QMessageBox& box) { box.close(); }}),
    [](const testing::TestParamInfo<Dismissal>& param) { return param.param.how; });

TEST_F(MainWindowTest, AFailedSaveIsAlertedAndTheAlertGoesWhenASaveSucceeds) {
    commandedModel();
    shownWindow();
    ASSERT_EQ(alert(), nullptr);

    {
        // The disk is full: the save fails and the vault stays as it was.
        const store_test::FileSizeLimit full(16);
        model->updateSettings([](AppSettings& s) { s.historyLimit = 100; });
    }
    ASSERT_TRUE(model->storeError());
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), *model->storeError());

    // A successful save clears the store error, and the window drops the alert with it.
    model->updateSettings([](AppSettings& s) { s.historyLimit = 200; });
    ASSERT_FALSE(model->storeError());
    EXPECT_EQ(alert(), nullptr) << "no alert without an error";
}

TEST_F(MainWindowTest, ALockedKeyringIsAlertedWithTryAgainInsteadOfOnboarding) {
    commandedModel(); // leaves an onboarded vault behind
    // A keyring that reports locked and refuses to unlock. It becomes the key provider before the
    // second model is made, so opening the stored vault fails on the lock.
    auto keyring = std::make_shared<sim::SimKeyring>(desktop.scheduler(), vaultKey);
    keyring->locked = true;
    keyring->acceptsUnlock = false;
    keyProvider = keyring;
    makeModel();
    shownWindow();
    EXPECT_TRUE(shownSheets().empty()) << "the vault is there, behind the lock";

    // A null-tolerant lookup, so the same call can be asserted on both the box and its button.
    const auto tryAgain = [this](QMessageBox* box) -> QPushButton* {
        return box != nullptr ? named<QPushButton>(box, QStringLiteral("Try Again")) : nullptr;
    };
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(),
              "Your keyring is locked. Unlock it to open your Penwright vault. (-25308)");
    ASSERT_NE(named<QPushButton>(box, QStringLiteral("OK")), nullptr);
    ASSERT_NE(tryAgain(box), nullptr);

    // Declined: the alert comes back, still offering to try again.
    tryAgain(box)->click();
    // Processing events lets the click's unlock request reach the keyring before the requests are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(keyring->unlockRequests, 1);
    advance(0.1);
    // The refusal arrives after advance. The closed box is flushed before alert() looks for the
    // new one.
    flushDeletes();
    box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(tryAgain(box), nullptr);
    EXPECT_TRUE(shownSheets().empty());

    // Accepted: the vault opens and the alert goes.
    keyring->acceptsUnlock = true;
    tryAgain(box)->click();
    QCoreApplication::processEvents();
    // Once the accepted unlock lands, the model reopens the vault: its error is gone and it reads
    // as onboarded.
    advance(0.1);
    flushDeletes();
    EXPECT_FALSE(model->storeError());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(model->data().onboardingCompleted);
    EXPECT_TRUE(shownSheets().empty());
}

TEST_F(MainWindowTest, AVaultWhoseKeyLeftTheKeyringIsExplainedInsteadOfOnboarding) {
    commandedModel(); // leaves an onboarded vault behind
    // The vault bytes are kept so the test can prove at the end that nothing rewrote the file.
    const auto vault = store_test::readBytes(vaultPath());
    auto keyring = std::make_shared<sim::SimKeyring>(desktop.scheduler(), vaultKey);
    keyring->hasKey = false; // the keyring was reset
    keyProvider = keyring;
    makeModel();
    shownWindow();
    EXPECT_TRUE(shownSheets().empty()) << "the vault is there, its key is what is missing";
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    const std::string text = box->text().toStdString();
    EXPECT_EQ(text, SecureStoreError::keyMissing().description());
    EXPECT_EQ(text.find("damaged"), std::string::npos);
    EXPECT_EQ(named<QPushButton>(box, QStringLiteral("Try Again")), nullptr);
    // No key was created and the file is byte-for-byte the same, so a missing key does not turn
    // into a fresh vault.
    EXPECT_EQ(keyring->keysCreated, 0);
    EXPECT_EQ(store_test::readBytes(vaultPath()), vault);
}

TEST_F(MainWindowTest, OtherStoreFailuresOfferNoTryAgain) {
    { std::ofstream(vaultPath()) << "not a vault at all"; }
    commandedModel();
    shownWindow();
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(named<QPushButton>(box, QStringLiteral("Try Again")), nullptr);
}

TEST_F(MainWindowTest, AFailedRelaunchIsAlertedUntilOK) {
    commandedModel();
    shownWindow();
    struct Case {
        const char* failure;
        const char* message;
    };
    // An empty failure string is shown with a fallback message.
    const Case cases[] = {
        {"The launcher is missing.", "The launcher is missing."},
        {"", "Unknown relaunch error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        model->permissions().relaunch();
        ASSERT_TRUE(relaunch.hasPendingLaunch());
        // Completes the pending launch with the given failure, which the model keeps as
        // lastRelaunchError until OK is clicked.
        relaunch.finishLaunch(std::string(c.failure));
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle().toStdString(), "Could not relaunch Penwright");
        EXPECT_EQ(box->text().toStdString(), c.message);
        auto* ok = named<QPushButton>(box, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        ok->click();
        EXPECT_FALSE(model->permissions().lastRelaunchError());
        EXPECT_EQ(alert(), nullptr);
    }
    // Both relaunches failed, so the process was never ended.
    EXPECT_FALSE(relaunch.terminated);
}

TEST_F(MainWindowTest, DuringOnboardingTheSheetAloneReportsAFailedRelaunch) {
    makeModel();
    shownWindow();
    QDialog* sheet = window->onboardingSheet();
    ASSERT_NE(sheet, nullptr);
    model->permissions().relaunch();
    relaunch.finishLaunch(std::string("The launcher is missing."));

    EXPECT_EQ(alert(), nullptr) << "the window shows no second alert";
    QMessageBox* own = nullptr;
    // This search is recursive under the sheet, unlike alert(), which looks only at the window's
    // direct children.
    for (auto* box : sheet->findChildren<QMessageBox*>()) {
        if (box->isVisible()) {
            own = box;
        }
    }
    ASSERT_NE(own, nullptr) << "the sheet shows it";
    named<QPushButton>(own, QStringLiteral("OK"))->click();
    EXPECT_FALSE(model->permissions().lastRelaunchError());
    EXPECT_EQ(alert(), nullptr);
}

} // namespace
} // namespace penwright::ui_test
