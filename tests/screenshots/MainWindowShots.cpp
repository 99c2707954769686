/*
 * Renders the main-window, tray-menu and store-alert screenshots in three separate sim sessions.
 * Each session sits in its own block, so its SimModel and widgets are destroyed before the next
 * one starts. Window wires AppActions and MainWindow over a sim's signals with no-op callbacks,
 * and shotName maps each section to its file name. The first session captures the locked
 * clipboard, every section after unlocking, a paused Home and the tray menu. The second runs
 * without the user-input signal, and the third writes an unreadable vault file before the model is
 * made.
 */
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "ui/home/HomeView.hpp"
#include "ui/onboarding/OnboardingSheet.hpp"
#include "ui/shell/AppActions.hpp"
#include "ui/shell/AppSection.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/TrayIcon.hpp"

#include <QMenu>
#include <QMessageBox>
#include <fstream>

namespace penwright::screenshots {
namespace {

constexpr QSize windowSize{1120, 740};

// Any value outside the listed cases, such as an integer cast to the enum, gets "main-unknown".
const char* shotName(ui::AppSection section) {
    switch (section) {
    case ui::AppSection::home:
        return "main-home";
    case ui::AppSection::clipboard:
        return "main-clipboard";
    case ui::AppSection::pinned:
        return "main-pinned";
    case ui::AppSection::profiles:
        return "main-profiles";
    case ui::AppSection::activity:
        return "main-activity";
    case ui::AppSection::learning:
        return "main-learning";
    case ui::AppSection::security:
        return "main-security";
    }
    return "main-unknown";
}

// The window with its real parts, over `sim`'s model; commands that would leave the picture
// do nothing.
struct Window {
    // The onboarding factory captures sim by reference, so a Window must not outlive the SimModel
    // it was built from.
    explicit Window(ui_test::SimModel& sim)
        : actions(*sim.signals, {[] {}, [] {}, [] {}}),
          main(*sim.signals, actions,
               {new ui::HomeView(*sim.signals), [&sim](QWidget* parent) -> QDialog* {
                    return new ui::OnboardingSheet(*sim.signals, parent);
                }}) {}

    // Must stay declared before main: members are built in declaration order, and main receives
    // actions by reference in its initializer.
    ui::AppActions actions;
    ui::MainWindow main;
};

} // namespace

void renderMainWindow(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        AppModel& model = demoModel(sim);
        // The field is focused before the window exists so the fill action below has a target.
        focusEmailField(sim);
        Window window(sim);
        window.main.show();
        window.actions.fillFocusedField()->trigger();
        sim.advance(0.1);
        // A private section as every start finds it, then each section once unlocked.
        window.main.select(ui::AppSection::clipboard);
        folder.save(QStringLiteral("main-clipboard-locked"), &window.main, windowSize);
        // Set before unlocking so the simulated prompt is answered yes; the locked shot above was
        // taken first.
        sim.owner.promptAnswer = true;
        model.unlockPrivateArchive();
        sim.advance(0.1);
        // One shot per listed section, named by shotName.
        for (const ui::AppSectionInfo& section : ui::appSections()) {
            window.main.select(section.section);
            folder.save(QString::fromLatin1(shotName(section.section)), &window.main, windowSize);
        }

        window.main.select(ui::AppSection::home);
        // Paused only for the one shot and resumed before the tray menu is captured.
        model.setPaused(true);
        folder.save(QStringLiteral("main-home-paused"), &window.main, windowSize);
        model.setPaused(false);

        ui::TrayIcon tray(*sim.signals, window.actions);
        tray.menu()->popup(QPoint(40, 40));
        folder.save(QStringLiteral("tray-menu"), tray.menu());
        tray.menu()->hide();
    }
    {
        // A session without a signal of the user's input (Wayland): the Home card says why the
        // automatic fill leaves web pages alone.
        ui_test::SimModel sim;
        // Set before demoModel builds the model.
        sim.userInputSeen = false;
        AppModel& model = demoModel(sim);
        focusEmailField(sim);
        // Re-enables the automatic fill that demoModel turned off.
        model.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = true; });
        Window window(sim);
        window.main.show();
        sim.advance(0.1);
        folder.save(QStringLiteral("main-home-wayland"), &window.main, windowSize);
    }
    {
        // A vault that cannot be read: the window opens with the store alert.
        ui_test::SimModel sim;
        // The temporary stream is destroyed at the end of this statement, so the text is written
        // and closed before makeModel reads the path.
        std::ofstream(sim.vaultPath()) << "not a vault";
        // Only makeModel, with no onboarding; the window reads the state through the signals.
        sim.makeModel();
        Window window(sim);
        window.main.show();
        settle();
        auto* alert =
            findNamed<QMessageBox>(&window.main, QStringLiteral("Penwright needs attention"));
        // If no alert is found, an empty pixmap is saved under the same name instead.
        if (alert != nullptr) {
            folder.save(QStringLiteral("alert-store"), alert);
        } else {
            folder.save(QStringLiteral("alert-store"), QPixmap());
        }
    }
}

} // namespace penwright::screenshots
