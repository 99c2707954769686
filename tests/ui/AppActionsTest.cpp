/*
 * Tests the shared actions behind the tray menu, the in-window fill command menu and the tray
 * icon. ShellFixture supplies a model with commands and counts window, settings and quit requests;
 * makeActions builds the actions, and each menu is filled from them. The tests check entry order,
 * text and shortcuts, that each entry reaches its model command, and that enabled state, the pause
 * label and icon, and the profile submenu follow model changes. Several helpers find entries by
 * position, so they depend on the entry order pinned by the first test.
 */
#include "ShellFixture.hpp"
#include "ui/shell/TrayIcon.hpp"
#include "ui/widgets/Icons.hpp"

#include <QKeySequence>
#include <QSystemTrayIcon>
#include <QTest>

namespace penwright::ui_test {
namespace {

// One entry of a menu: a separator, or an item with its text and shortcut ("": none).
struct MenuEntry {
    const char* text; // null: a separator
    const char* shortcut = "";
};

// Checks the count first and stops on a mismatch, so the positional walk below never reads past
// the end. The trace number is 1-based, since position has already been incremented when it is
// built.
void expectEntries(const QMenu& menu, std::initializer_list<MenuEntry> expected) {
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    int position = 0;
    for (const MenuEntry& entry : expected) {
        const QAction* action = actions[position++];
        SCOPED_TRACE("entry " + std::to_string(position));
        if (entry.text == nullptr) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_FALSE(action->isSeparator());
        EXPECT_EQ(action->text().toStdString(), entry.text);
        // An empty expected shortcut means the action has no key sequence at all, since an empty
        // QKeySequence prints as "".
        EXPECT_EQ(action->shortcut().toString().toStdString(), entry.shortcut);
    }
}

class AppActionsTest : public ShellFixture {
protected:
    // Each call builds a new menu from the actions and replaces the previous one; the fixture
    // keeps it so actions found in it stay valid for the rest of the test.
    QMenu& trayMenu() {
        tray = std::make_unique<QMenu>();
        actions->fillTrayMenu(*tray);
        return *tray;
    }
    QAction* trayEntry(const char* text) {
        for (QAction* action : tray->actions()) {
            // A tray text may carry a shortcut after a tab, as Smart Paste's desktop-wide one
            // does, so only the part before the tab is compared.
            if (action->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(text)) {
                return action;
            }
        }
        // Records a failure without aborting the test, and returns null.
        ADD_FAILURE() << "no tray entry " << text;
        return nullptr;
    }
    // Entry 7 (counting from 0) is the active-profile item in the order pinned below; its submenu
    // holds one item per profile.
    QMenu* profilesSubmenu() { return tray->actions().at(7)->menu(); }
    // The menu is destroyed before the base fixture's teardown runs.
    void TearDown() override {
        tray.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<QMenu> tray;
};

// Twelve entries including three separators. Only Quit carries a Qt shortcut; the Smart Paste text
// shows the desktop-wide shortcut after a tab.
TEST_F(AppActionsTest, TheTrayMenuHasTheTwelveEntriesInOrder) {
    commandedModel();
    makeActions();
    expectEntries(trayMenu(), {
                                  {"Open Penwright"},
                                  {nullptr},
                                  // The desktop-wide shortcut, shown as text: not a Qt shortcut.
                                  {"Smart Paste\tSuper+Shift+V"},
                                  // In-window shortcuts do nothing from the tray: none shown.
                                  {"Fill Focused Field"},
                                  {"Fill Recognized Blank Fields"},
                                  {"Undo Last Autofill"},
                                  {nullptr},
                                  {"Active Profile: Personal"},
                                  {"Pause Penwright"},
                                  {nullptr},
                                  {"Settings"},
                                  {"Quit Penwright", "Ctrl+Q"},
                              });
    EXPECT_NE(profilesSubmenu(), nullptr);
    // Entry 8 is the pause toggle, showing the pause symbol while the app runs.
    EXPECT_TRUE(sameIcon(tray->actions().at(8)->icon(), ui::symbolIcon("pause.fill")));
}

// Triggers each entry and checks that its own command ran. Fills and undo finish through the
// scheduler, so the clock is advanced before outcomes are read.
TEST_F(AppActionsTest, EachTrayEntryRunsItsCommand) {
    commandedModel();
    makeActions();
    trayMenu();
    auto email = focusField({.title = "Email"});

    trayEntry("Open Penwright")->trigger();
    EXPECT_EQ(windowOpens, 1);
    trayEntry("Settings")->trigger();
    EXPECT_EQ(settingsOpens, 1);
    trayEntry("Quit Penwright")->trigger();
    EXPECT_EQ(quits, 1);
    // Quit leaves the window and settings counts at one each, so it ran neither of those commands.
    EXPECT_EQ(windowOpens + settingsOpens, 2) << "each command runs only its own";

    trayEntry("Smart Paste")->trigger();
    EXPECT_EQ(picker.shown, 1);

    trayEntry("Fill Focused Field")->trigger();
    advance(0.1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::filled);
    EXPECT_FALSE(email->text().empty()) << "the email field was filled";

    trayEntry("Undo Last Autofill")->trigger();
    advance(1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::undone);
    EXPECT_TRUE(email->text().empty()) << "the email fill was taken back";

    trayEntry("Fill Recognized Blank Fields")->trigger();
    advance(1);
    EXPECT_EQ(model->lastOutcome().status, FillStatus::filledForm);

    trayEntry("Pause Penwright")->trigger();
    EXPECT_TRUE(model->isPaused());
    // Pausing relabels the same entry, so it is looked up again by its new text.
    trayEntry("Resume Penwright")->trigger();
    EXPECT_FALSE(model->isPaused());
}

// The steps run in order on one model, each building on the one before; after each, the undo
// entry's enabled state must equal model->canUndo().
TEST_F(AppActionsTest, UndoIsEnabledExactlyWhileAFillCanBeTakenBack) {
    commandedModel();
    makeActions();
    trayMenu();
    focusField({.title = "Email"});
    QAction* undo = trayEntry("Undo Last Autofill");

    struct Step {
        const char* what;
        std::function<void()> run;
        bool undoable;
    };
    const Step steps[] = {
        {"nothing filled yet", [] {}, false},
        {"a field filled", [this] { model->startFillFocusedField(); }, true},
        {"the fill undone", [this] { model->undo(); }, false},
        {"a form filled", [this] { model->startFillForm(); }, true},
        {"paused with a fill to undo", [this] { model->setPaused(true); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        advance(1);
        // The model is checked first and stops the step on a mismatch, so a wrong enabled state is
        // never reported against a model in an unexpected state.
        ASSERT_EQ(model->canUndo(), step.undoable);
        EXPECT_EQ(undo->isEnabled(), step.undoable);
    }
}

TEST_F(AppActionsTest, WhilePausedTheMenuOffersResumeAndKeepsTheFillCommands) {
    commandedModel();
    makeActions();
    trayMenu();
    model->setPaused(true);

    // Pause and Resume are the same QAction with text and icon changed in place, so this pointer
    // still names the entry after it is triggered.
    QAction* pause = tray->actions().at(8);
    EXPECT_EQ(pause->text().toStdString(), "Resume Penwright");
    EXPECT_TRUE(sameIcon(pause->icon(), ui::symbolIcon("play.fill")));
    // The model refuses to fill while paused; the commands themselves stay available.
    for (const char* text : {"Smart Paste", "Fill Focused Field", "Fill Recognized Blank Fields"}) {
        EXPECT_TRUE(trayEntry(text)->isEnabled()) << text;
    }

    pause->trigger();
    EXPECT_FALSE(model->isPaused());
    EXPECT_EQ(pause->text().toStdString(), "Pause Penwright");
}

// The second profile is renamed to Acme, then three cases run in sequence on one menu: the stored
// choice, choosing Acme, and choosing Personal back.
TEST_F(AppActionsTest, TheProfileSubmenuListsTheProfilesAndChoosesTheActiveOne) {
    commandedModel();
    UserProfile work = model->data().profiles[1];
    work.displayName = "Acme";
    model->replaceProfile(work);
    makeActions();
    trayMenu();

    struct Case {
        const char* choose; // null: as stored
        const char* title;
        bool personalActive;
    };
    const Case cases[] = {
        {nullptr, "Active Profile: Personal", true},
        {"Acme", "Active Profile: Acme", false},
        {"Personal", "Active Profile: Personal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Fetched again in each case, since a choice rebuilds the submenu.
        QMenu* profiles = profilesSubmenu();
        ASSERT_NE(profiles, nullptr);
        if (c.choose != nullptr) {
            // Clicked in the open menu: choosing rebuilds the menu under the click.
            profiles->popup(QPoint(0, 0));
            for (QAction* item : profiles->actions()) {
                if (item->text() == QLatin1String(c.choose)) {
                    QTest::mouseClick(profiles, Qt::LeftButton, {},
                                      profiles->actionGeometry(item).center());
                    break;
                }
            }
            EXPECT_FALSE(profiles->isVisible()) << "the menu closes on a choice";
        }
        // Stored order: profiles[0] is Personal and profiles[1] is Acme.
        EXPECT_EQ(model->activeProfile().id, model->data().profiles[c.personalActive ? 0 : 1].id);
        EXPECT_EQ(tray->actions().at(7)->text().toStdString(), c.title);

        const QList<QAction*> items = profilesSubmenu()->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text().toStdString(), "Personal") << "stored order";
        EXPECT_EQ(items[1]->text().toStdString(), "Acme");
        for (int i = 0; i < 2; ++i) {
            // An item is active when it is item 0 and Personal is active, or item 1 and Personal
            // is not.
            const bool active = (i == 0) == c.personalActive;
            EXPECT_TRUE(items[i]->isCheckable());
            EXPECT_EQ(items[i]->isChecked(), active) << "item " << i;
            EXPECT_EQ(sameIcon(items[i]->icon(), ui::symbolIcon("checkmark")), active)
                << "item " << i;
        }
    }
}

// Unlike the tray menu, the in-window menu carries real Qt shortcuts. Entry 6, after two
// separators, is the pause toggle, and it is relabelled once the model pauses.
TEST_F(AppActionsTest, TheFillCommandMenuHasItsShortcuts) {
    commandedModel();
    makeActions();
    QMenu fill;
    actions->fillCommandMenu(fill);
    expectEntries(fill, {
                            {"Smart Paste", "Ctrl+Shift+V"},
                            {"Fill Focused Field", "Ctrl+Shift+F"},
                            {"Fill Recognized Blank Fields", "Ctrl+Shift+Return"},
                            {nullptr},
                            {"Undo Last Autofill", "Ctrl+Alt+Z"},
                            {nullptr},
                            {"Pause Penwright", "Ctrl+Shift+P"},
                        });
    model->setPaused(true);
    EXPECT_EQ(fill.actions().at(6)->text().toStdString(), "Resume Penwright");
    fill.actions().at(6)->trigger();
    EXPECT_FALSE(model->isPaused());
    // Entry 0 is Smart Paste; triggering it must show the picker.
    fill.actions().at(0)->trigger();
    EXPECT_EQ(picker.shown, 1) << "the in-window Smart Paste";
}

// ---- The tray icon ----------------------------------------------------------------------------

TEST_F(AppActionsTest, TheTrayIconFollowsPauseAndOpensTheWindowOnAClick) {
    // The tray icon's tooltip and symbol follow setPaused in both directions. Its context menu is
    // the icon's own twelve-entry menu, which starts with the shared openWindow action.
    commandedModel();
    makeActions();
    ui::TrayIcon icon(*signals, *actions);
    QSystemTrayIcon* systemTray = icon.icon();

    struct Case {
        bool paused;
        const char* toolTip;
        const char* symbol;
    };
    for (const Case& c : {Case{true, "Penwright paused", "pause.circle.fill"},
                          Case{false, "Penwright", "text.insert"}}) {
        SCOPED_TRACE(c.toolTip);
        model->setPaused(c.paused);
        EXPECT_EQ(systemTray->toolTip().toStdString(), c.toolTip);
        EXPECT_TRUE(sameIcon(systemTray->icon(), ui::symbolIcon(c.symbol)));
    }

    ASSERT_EQ(systemTray->contextMenu(), icon.menu());
    EXPECT_EQ(icon.menu()->actions().size(), 12);
    EXPECT_EQ(icon.menu()->actions().at(0), actions->openWindow());

    // A context activation, from the right button, only lets the system show the menu; a Trigger,
    // a plain click, opens the window.
    Q_EMIT systemTray->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(windowOpens, 0) << "the right button shows the menu";
    Q_EMIT systemTray->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(windowOpens, 1);
}

} // namespace
} // namespace penwright::ui_test
