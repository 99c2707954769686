/*
 * Walks the onboarding sheet and saves one shot per step, driving it through buttons found by
 * accessible name. forward clicks whichever visible forward button the step shows, and click
 * presses a named button if it exists. renderOnboarding first makes the sim's contacts authorized
 * and loaded with demoContacts. Each loop turn prepares any step-specific state, saves, and moves
 * on. renderPermissionsOnWayland then repeats the walk up to the permission step with two Wayland
 * session descriptions.
 */
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "support/SampleSessions.hpp"
#include "ui/onboarding/OnboardingSheet.hpp"
#include "ui/onboarding/OnboardingView.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <array>
#include <utility>

namespace penwright::screenshots {
namespace {

constexpr QSize sheetSize{ui::OnboardingSheet::width, ui::OnboardingSheet::height};
// Indexes are compared with OnboardingState values, so the names must follow the sheet's step
// order, one per step.
constexpr std::array stepShots{"onboarding-1-welcome",     "onboarding-2-privacy",
                               "onboarding-3-permissions", "onboarding-4-contacts",
                               "onboarding-5-profiles",    "onboarding-6-finish"};

// A missing button is ignored silently.
void click(QWidget* root, const char* name) {
    if (auto* button = findNamed<QAbstractButton>(root, QString::fromUtf8(name))) {
        button->click();
    }
}

// The one bottom button that moves on, whatever it reads on this step.
void forward(QWidget* root) {
    // "Continue" is tried first; a button that exists but is hidden is passed over.
    for (const char* name : {"Continue", "Skip / Continue"}) {
        auto* button = findNamed<QAbstractButton>(root, QString::fromUtf8(name));
        if (button != nullptr && button->isVisible()) {
            button->click();
            return;
        }
    }
}

// The permission step on Wayland sessions, where it reports what works there.
void renderPermissionsOnWayland(ShotFolder& folder) {
    const std::pair<const char*, SessionFacts> sessions[] = {
        {"onboarding-3-permissions-sway", test_support::swaySession()},
        {"onboarding-3-permissions-gnome", test_support::gnomeSession()},
    };
    for (const auto& [name, facts] : sessions) {
        // Each session gets a fresh SimModel, and its facts are set before makeModel.
        ui_test::SimModel sim;
        sim.session = facts;
        sim.makeModel();
        ui::OnboardingSheet sheet(*sim.signals);
        sheet.show();
        while (sheet.view()->state().step < ui::OnboardingState::permissions) {
            forward(&sheet);
        }
        folder.save(QString::fromLatin1(name), &sheet, sheetSize);
    }
}

} // namespace

void renderOnboarding(ShotFolder& folder) {
    ui_test::SimModel sim;
    sim.contacts.status = ContactsAuthorization::authorized;
    sim.contacts.requestAnswer = Expected<bool, std::string>(true);
    sim.contacts.contacts = demoContacts();
    sim.makeModel();
    ui::OnboardingSheet sheet(*sim.signals);
    sheet.show();

    for (std::size_t step = 0; step < stepShots.size(); ++step) {
        // Contacts are loaded and the second combo item chosen before this step's shot is saved.
        if (step == ui::OnboardingState::contacts) {
            click(&sheet, "Load Contacts");
            sim.advance(0.1);
            if (auto* picker = findNamed<QComboBox>(&sheet, QStringLiteral("Contact"))) {
                picker->setCurrentIndex(1);
            }
        }
        // Weekly is clicked before saving so the finish shot shows it chosen.
        if (step == ui::OnboardingState::finish) {
            click(&sheet, "Weekly");
        }
        folder.save(QString::fromLatin1(stepShots[step]), &sheet, sheetSize);
        // Called after the last step too, once its shot is saved.
        forward(&sheet);
    }
    renderPermissionsOnWayland(folder);
}

} // namespace penwright::screenshots
