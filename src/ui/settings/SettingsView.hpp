#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTabWidget;

namespace penwright::ui {

class AppActions;
class ModelSignals;
class SettingsPage;

// The settings window: the "General", "Privacy", "Autofill" and "Advanced" tabs over the model.
// Each control re-reads the model when it changes and writes through one model operation.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    // `showOnboarding` presents the onboarding once a reset or an erase made it due.
    SettingsView(ModelSignals& signals, const AppActions& actions,
                 std::function<void()> showOnboarding, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    // Shows the window and brings it to the front.
    void present();

private:
    void refresh();

    QTabWidget* tabs_;
    std::vector<SettingsPage*> pages_;
};

// The one settings window of the application: made when first asked for, then shown and
// raised again (closing it only hides it).
class SettingsWindow {
public:
    SettingsWindow(ModelSignals& signals, const AppActions& actions,
                   std::function<void()> showOnboarding);
    ~SettingsWindow();

    void open();
    // The window once it was opened; null before.
    SettingsView* view() const { return view_.get(); }

private:
    ModelSignals& signals_;
    const AppActions& actions_;
    std::function<void()> showOnboarding_;
    std::unique_ptr<SettingsView> view_;
};

} // namespace penwright::ui
