/*
 * Renders the settings window's four tabs, the confirmation dialogs behind four of its buttons,
 * and the General tab again while another program holds the Smart Paste shortcut. Settings pairs
 * an AppActions with a SettingsView over one SimModel, passing empty callbacks so commands that
 * would close or leave the window do nothing. Each block builds its model, then the Settings,
 * shows the view and saves pictures from it. Each confirmation is opened by clicking its button,
 * pictured, then rejected and settled before the next is opened.
 */
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "ui/settings/SettingsView.hpp"
#include "ui/shell/AppActions.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace penwright::screenshots {
namespace {

// Every tab and the shortcut shot are checked against this size; the confirmations are saved at
// whatever size they have.
constexpr QSize windowSize{620, 590};

// The settings window over `sim`'s model; commands that would leave the picture do nothing.
struct Settings {
    explicit Settings(ui_test::SimModel& sim)
        : actions(*sim.signals, {[] {}, [] {}, [] {}}), view(*sim.signals, actions, [] {}) {}

    void saveTab(ShotFolder& folder, int tab, const QString& name) {
        view.tabs()->setCurrentIndex(tab);
        folder.save(name, &view, windowSize);
    }
    // Opens the confirmation behind `button` of tab `tab`, pictures it and cancels it.
    void saveConfirmation(ShotFolder& folder, int tab, const QString& button, const QString& name) {
        view.tabs()->setCurrentIndex(tab);
        auto* opener = findNamed<QPushButton>(&view, button);
        if (opener == nullptr) {
            // A missing button or dialog saves a null pixmap, which records the shot as failed
            // instead of skipping it.
            folder.save(name, QPixmap());
            return;
        }
        opener->click();
        // The click posts the work that opens the dialog; settle lets it run so findChild can see
        // the box.
        settle();
        auto* box = view.findChild<QMessageBox*>();
        if (box == nullptr) {
            folder.save(name, QPixmap());
            return;
        }
        folder.save(name, box);
        box->reject();
        // Settling after the rejection lets the dialog close before the next button is clicked.
        settle();
    }

    ui::AppActions actions;
    ui::SettingsView view;
};

} // namespace

void renderSettings(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        demoModel(sim);
        focusEmailField(sim);
        Settings settings(sim);
        settings.view.show();
        // The fill action is triggered and the clock advanced 0.1 s before any tab is pictured.
        settings.actions.fillFocusedField()->trigger();
        sim.advance(0.1);
        const char* tabs[] = {"settings-general", "settings-privacy", "settings-autofill",
                              "settings-advanced"};
        // Tab indices 0 to 3 match the order of the names in `tabs`.
        for (int tab = 0; tab < 4; ++tab) {
            settings.saveTab(folder, tab, QString::fromLatin1(tabs[tab]));
        }
        // Index 1 is the tab saved as "settings-privacy"; index 3 below is "settings-advanced".
        settings.saveConfirmation(folder, 1, QStringLiteral("Clear Recent History\u2026"),
                                  QStringLiteral("settings-confirm-clear"));
        settings.saveConfirmation(folder, 3, QStringLiteral("Reset Learned Mappings\u2026"),
                                  QStringLiteral("settings-confirm-reset-mappings"));
        settings.saveConfirmation(folder, 3, QStringLiteral("Show Onboarding Again\u2026"),
                                  QStringLiteral("settings-confirm-onboarding"));
        settings.saveConfirmation(folder, 3, QStringLiteral("Erase All Penwright Data\u2026"),
                                  QStringLiteral("settings-confirm-erase"));
    }
    {
        // Another program holds the Smart Paste shortcut.
        ui_test::SimModel sim;
        // The shortcut is marked as held before demoModel so the model finds it taken from the
        // start.
        sim.hotKey.heldByOtherClient = true;
        demoModel(sim);
        sim.advance(1);
        Settings settings(sim);
        settings.view.show();
        settings.saveTab(folder, 0, QStringLiteral("settings-general-shortcut-taken"));
    }
}

} // namespace penwright::screenshots
