#pragma once

#include "ui/shell/AppSection.hpp"

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QStackedWidget;
class QToolButton;

namespace penwright::ui {

class AppActions;
class ModelSignals;
class Sidebar;

// The main window: the section sidebar, the section shown beside it, the toolbar, the menu bar
// (the "Fill" commands, and the tray's commands for desktops without a tray), the onboarding
// sheet while onboarding is not complete, and the store and relaunch alerts.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    struct Parts {
        QWidget* home;                                       // the Home screen
        std::function<QDialog*(QWidget* parent)> onboarding; // a new onboarding sheet
    };

    MainWindow(ModelSignals& signals, AppActions& actions, Parts parts, QWidget* parent = nullptr);

    void select(AppSection section);
    AppSection selection() const;
    // The onboarding sheet while it is shown.
    QDialog* onboardingSheet() const { return onboarding_; }

    // Shows the window (and the onboarding sheet it needs) and raises it.
    void present();

Q_SIGNALS:
    void shown();

protected:
    // Closing only hides: Penwright keeps running in the tray (or for its D-Bus commands).
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* sectionPage(const AppSectionInfo& section);
    void buildToolbar();
    void refresh();
    void presentOnboardingIfNeeded();
    void presentAlerts();
    // The store alert's "Try Again", while the keyring holding the vault key is locked.
    void offerKeyringRetry();
    // Keeps `alert` open, showing `error` (`unknown` when it is empty), exactly while there is an
    // error; `mayOpen` false only keeps one that is already open.
    void showAlert(QPointer<QMessageBox>& alert, std::string_view title,
                   const std::optional<std::string>& error, std::string_view unknown, bool mayOpen,
                   std::function<void()> dismissed);

    ModelSignals& signals_;
    AppActions& actions_;
    Parts parts_;
    Sidebar* sidebar_;
    QStackedWidget* detail_;
    QToolButton* profileButton_ = nullptr;
    QToolButton* pauseButton_ = nullptr;
    QPointer<QDialog> onboarding_;
    QPointer<QMessageBox> storeAlert_;
    QPointer<QMessageBox> relaunchAlert_;
};

} // namespace penwright::ui
