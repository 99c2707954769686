#pragma once

#include "UiFixture.hpp"
#include "ui/home/HomeView.hpp"
#include "ui/onboarding/OnboardingSheet.hpp"
#include "ui/shell/AppActions.hpp"
#include "ui/shell/MainWindow.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <memory>

namespace penwright::ui_test {

// The shell as the program builds it: the shared commands (with the window, settings and quit
// commands recorded), the main window over a real Home screen and onboarding sheet.
class ShellFixture : public UiFixture {
protected:
    void TearDown() override {
        window.reset();
        actions.reset();
        // The profile menus and closed dialogs go with deleteLater; no loop runs here to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ui::AppActions& makeActions() {
        actions = std::make_unique<ui::AppActions>(
            *signals,
            ui::AppActions::ShellCommands{[this] { ++windowOpens; }, [this] { ++settingsOpens; },
                                          [this] { ++quits; }});
        return *actions;
    }
    ui::MainWindow& makeWindow() {
        if (!actions) {
            makeActions();
        }
        home = new ui::HomeView(*signals);
        window = std::make_unique<ui::MainWindow>(
            *signals, *actions, ui::MainWindow::Parts{home, [this](QWidget* parent) -> QDialog* {
                                                          return new ui::OnboardingSheet(*signals,
                                                                                         parent);
                                                      }});
        return *window;
    }

    // Onboarded, started, and not filling on focus by itself (fills happen by command here).
    AppModel& commandedModel() {
        onboardedModel();
        model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
        return *model;
    }

    int windowOpens = 0;
    int settingsOpens = 0;
    int quits = 0;
    std::unique_ptr<ui::AppActions> actions;
    ui::HomeView* home = nullptr; // owned by the window
    std::unique_ptr<ui::MainWindow> window;
};

// Whether two icons draw the same picture (icons have no identity to compare).
inline bool sameIcon(const QIcon& shown, const QIcon& expected) {
    return !shown.isNull() && shown.pixmap(24).toImage() == expected.pixmap(24).toImage();
}

} // namespace penwright::ui_test
