#pragma once

#include "app/ModelObservers.hpp"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace penwright::ui {

class ModelSignals;

// Every command of the application, created once and shared by the tray menu, the menu bar
// and the toolbar: texts, icons and enabled states follow the model in one place.
class AppActions final : public QObject {
    Q_OBJECT
public:
    struct ShellCommands {
        std::function<void()> openWindow;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    AppActions(ModelSignals& signals, ShellCommands commands, QObject* parent = nullptr);

    QAction* openWindow() const { return openWindow_; }
    // The in-window command (Ctrl+Shift+V while Penwright is frontmost).
    QAction* smartPaste() const { return smartPaste_; }
    // The same command as the tray offers it, showing the desktop-wide shortcut.
    QAction* smartPasteAnywhere() const { return smartPasteAnywhere_; }
    QAction* fillFocusedField() const { return fillFocusedField_; }
    QAction* fillForm() const { return fillForm_; }
    QAction* undo() const { return undo_; }
    QAction* pause() const { return pause_; }
    QAction* settings() const { return settings_; }
    QAction* quit() const { return quit_; }

    // "Active Profile: <name>" with one checkable item per profile.
    QMenu* activeProfileMenu() const { return activeProfileMenu_; }
    // The same profiles, for the toolbar's profile button (titled by the active profile).
    QMenu* profileMenu() const { return profileMenu_; }

    // The tray menu of the twelve entries, top to bottom.
    void fillTrayMenu(QMenu& menu) const;
    // The window's "Fill" command menu.
    void fillCommandMenu(QMenu& menu) const;

private:
    void refresh();
    // The same command for the tray menu, without the in-window shortcut (which does nothing
    // while another application is in front): follows the command's text, icon and state.
    QAction* trayEntry(QAction* command);
    void refreshProfiles(QMenu& menu);

    ModelSignals& signals_;
    QAction* openWindow_;
    QAction* smartPaste_;
    QAction* smartPasteAnywhere_;
    QAction* fillFocusedField_;
    QAction* fillForm_;
    QAction* undo_;
    QAction* pause_;
    QAction* settings_;
    QAction* quit_;
    QAction* trayFillFocusedField_;
    QAction* trayFillForm_;
    QAction* trayUndo_;
    QAction* trayPause_;
    QMenu* activeProfileMenu_;
    QMenu* profileMenu_;
    // The active profile and each profile's identifier and name, as the menus show them.
    std::vector<std::string> shownProfiles_;
};

} // namespace penwright::ui
