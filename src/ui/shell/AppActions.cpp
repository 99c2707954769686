/*
 * Creates each command QAction once, with a text, an icon and a handler that calls the model or a
 * shell callback, and hands the same objects to every menu. On every model change a refresh
 * updates the undo state, the pause text and icon, and the profile menus. Tray copies of four
 * commands mirror their source through its changed signal. The profile menus are rebuilt only when
 * the active profile or the profiles' identifiers and names differ from what the menus last
 * showed.
 */
#include "ui/shell/AppActions.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace penwright::ui {
namespace {

// The handler is moved into the connection, and the action belongs to parent, which is also the
// connection's context object.
QAction* makeAction(QObject* parent, std::string_view text, std::string_view symbol,
                    std::function<void()> run) {
    auto* action = new QAction(symbolIcon(symbol), uiText(text), parent);
    QObject::connect(action, &QAction::triggered, parent, [run = std::move(run)] { run(); });
    return action;
}

} // namespace

AppActions::AppActions(ModelSignals& signals, ShellCommands commands, QObject* parent)
    : QObject(parent), signals_(signals) {
    AppModel& model = signals.model();
    openWindow_ = makeAction(this, "Open Penwright", "macwindow", commands.openWindow);
    smartPaste_ =
        makeAction(this, "Smart Paste", "text.insert", [&model] { model.showSmartPaste(); });
    smartPaste_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // Menus show what follows a tab as the shortcut; the desktop-wide one is not a Qt shortcut.
    smartPasteAnywhere_ =
        makeAction(this, "Smart Paste", "text.insert", [&model] { model.showSmartPaste(); });
    smartPasteAnywhere_->setText(uiText("Smart Paste") + QLatin1Char('\t') +
                                 smartPasteShortcutText());
    fillFocusedField_ = makeAction(this, "Fill Focused Field", "rectangle.and.pencil.and.ellipsis",
                                   [&model] { model.startFillFocusedField(); });
    fillFocusedField_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    fillForm_ = makeAction(this, "Fill Recognized Blank Fields", "list.bullet.rectangle",
                           [&model] { model.startFillForm(); });
    fillForm_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return));
    undo_ =
        makeAction(this, "Undo Last Autofill", "arrow.uturn.backward", [&model] { model.undo(); });
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    pause_ = makeAction(this, "Pause Penwright", "pause.fill", [&model] { model.togglePaused(); });
    pause_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    settings_ = makeAction(this, "Settings", "gearshape", commands.openSettings);
    quit_ = makeAction(this, "Quit Penwright", "", commands.quit);
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Application-wide context lets these shortcuts fire from any window of the application, not
    // only the one holding the menu. openWindow, the tray's Smart Paste and settings have no
    // shortcut and are left out.
    for (QAction* action : {smartPaste_, fillFocusedField_, fillForm_, undo_, pause_, quit_}) {
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    trayFillFocusedField_ = trayEntry(fillFocusedField_);
    trayFillForm_ = trayEntry(fillForm_);
    trayUndo_ = trayEntry(undo_);
    trayPause_ = trayEntry(pause_);

    // These menus get no parent, so deleteLater on this object's destruction is what ends their
    // lifetime.
    activeProfileMenu_ = new QMenu();
    profileMenu_ = new QMenu();
    activeProfileMenu_->setAccessibleName(QStringLiteral("Active Profile"));
    profileMenu_->setAccessibleName(QStringLiteral("Profiles"));
    connect(this, &QObject::destroyed, activeProfileMenu_, &QObject::deleteLater);
    connect(this, &QObject::destroyed, profileMenu_, &QObject::deleteLater);

    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
    // This first refresh meets an empty shownProfiles_, so the profile menus are filled right
    // away.
    refresh();
}

void AppActions::refresh() {
    AppModel& model = signals_.model();
    undo_->setEnabled(model.canUndo());
    const bool paused = model.isPaused();
    pause_->setText(uiText(paused ? "Resume Penwright" : "Pause Penwright"));
    pause_->setIcon(symbolIcon(paused ? "play.fill" : "pause.fill"));
    const UserProfile active = model.activeProfile();
    activeProfileMenu_->setTitle(uiText("Active Profile: " + active.displayName));
    profileMenu_->setTitle(uiText(active.displayName));
    profileMenu_->setIcon(symbolIcon(systemImage(active.kind)));
    // Most changes (a copy captured, a fill) leave the profiles alone: keep the menus as they are.
    std::vector<std::string> shown{model.data().activeProfileID.string()};
    for (const UserProfile& profile : model.data().profiles) {
        shown.push_back(profile.id.string());
        shown.push_back(profile.displayName);
    }
    if (shown != shownProfiles_) {
        shownProfiles_ = std::move(shown);
        refreshProfiles(*activeProfileMenu_);
        refreshProfiles(*profileMenu_);
    }
}

QAction* AppActions::trayEntry(QAction* command) {
    auto* entry = new QAction(this);
    const auto follow = [entry, command] {
        entry->setText(command->text());
        entry->setIcon(command->icon());
        entry->setEnabled(command->isEnabled());
    };
    follow();
    // The entry is this connection's context, so the link ends when the entry is destroyed.
    // Triggering the entry triggers the command, so the handler runs once.
    connect(command, &QAction::changed, entry, follow);
    connect(entry, &QAction::triggered, command, &QAction::trigger);
    return entry;
}

void AppActions::refreshProfiles(QMenu& menu) {
    AppModel& model = signals_.model();
    // clear deletes the items the menu created earlier, along with their triggered connections,
    // before one item per profile is added.
    menu.clear();
    for (const UserProfile& profile : model.data().profiles) {
        QAction* item = menu.addAction(uiText(profile.displayName));
        const bool active = profile.id == model.data().activeProfileID;
        if (active) {
            item->setIcon(symbolIcon("checkmark"));
        }
        item->setCheckable(true);
        item->setChecked(active);
        // The id is captured by value, not the profile by reference, so the handler does not
        // depend on the profile list still holding that element when the item is chosen.
        const Uuid id = profile.id;
        connect(item, &QAction::triggered, this, [&model, id] { model.setActiveProfile(id); });
    }
}

// The tray gets the tray copies and the Smart Paste entry that shows the desktop-wide shortcut, so
// no in-window shortcut appears in this menu.
void AppActions::fillTrayMenu(QMenu& menu) const {
    menu.addAction(openWindow_);
    menu.addSeparator();
    menu.addAction(smartPasteAnywhere_);
    menu.addAction(trayFillFocusedField_);
    menu.addAction(trayFillForm_);
    menu.addAction(trayUndo_);
    menu.addSeparator();
    menu.addMenu(activeProfileMenu_);
    menu.addAction(trayPause_);
    menu.addSeparator();
    menu.addAction(settings_);
    menu.addAction(quit_);
}

void AppActions::fillCommandMenu(QMenu& menu) const {
    menu.addAction(smartPaste_);
    menu.addAction(fillFocusedField_);
    menu.addAction(fillForm_);
    menu.addSeparator();
    menu.addAction(undo_);
    menu.addSeparator();
    menu.addAction(pause_);
}

} // namespace penwright::ui
