#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace penwright::ui {

class AppActions;
class ModelSignals;

// The tray icon and its menu: "text.insert" named "Penwright", or "pause.circle.fill" named
// "Penwright paused" while paused.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(ModelSignals& signals, AppActions& actions, QObject* parent = nullptr);
    ~TrayIcon() override;

    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* icon() const { return icon_; }

private:
    void refresh();

    ModelSignals& signals_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_;
};

} // namespace penwright::ui
