/*
 * Puts the menu that AppActions fills into the system tray, and keeps the tray icon and tooltip in
 * step with the model's paused flag after each change. The menu has no Qt parent, so the
 * unique_ptr owns it. The icon is a child of this object.
 */
#include "ui/shell/TrayIcon.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/AppActions.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace penwright::ui {

TrayIcon::TrayIcon(ModelSignals& signals, AppActions& actions, QObject* parent)
    : QObject(parent), signals_(signals), menu_(std::make_unique<QMenu>()),
      icon_(new QSystemTrayIcon(this)) {
    menu_->setAccessibleName(uiText("Penwright"));
    actions.fillTrayMenu(*menu_);
    icon_->setContextMenu(menu_.get());
    // A left click opens the window, as people expect of a tray icon; the menu is on the right.
    connect(icon_, &QSystemTrayIcon::activated, this,
            [&actions](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    actions.openWindow()->trigger();
                }
            });
    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
    // Sets the icon and tooltip before any change arrives.
    refresh();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::refresh() {
    const bool paused = signals_.model().isPaused();
    icon_->setIcon(paused ? symbolIcon("pause.circle.fill") : symbolIcon("text.insert"));
    icon_->setToolTip(uiText(paused ? "Penwright paused" : "Penwright"));
}

} // namespace penwright::ui
