/*
 * Renders the profile screens: filled profiles with custom Work values, the same screen scrolled,
 * and an unsaved edit that conflicts with a model change. It also renders a model that never
 * finished onboarding and the contact picker under three contact-request outcomes. savePicker
 * builds its own ProfilesContent, presses the Personal import button, advances the sim 0.1 s, and
 * saves the ContactPickerView child. If no picker appears, an empty pixmap is saved under that
 * name.
 */
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "ui/sections/profiles/ContactPickerView.hpp"
#include "ui/sections/profiles/ProfilesContent.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace penwright::screenshots {
namespace {

constexpr QSize screenSize{890, 740};

// The picker as the Personal editor's "Import from Contacts" opens it, once the load is done.
void savePicker(ShotFolder& folder, const QString& name, ui_test::SimModel& sim) {
    ui::ProfilesContent screen(*sim.signals);
    screen.resize(screenSize);
    screen.show();
    // If the button is not found, no picker opens and the else branch saves an empty pixmap.
    if (auto* import =
            findNamed<QPushButton>(&screen, QStringLiteral("Import from Contacts into Personal"))) {
        import->click();
    }
    sim.advance(0.1);
    if (auto* picker = screen.findChild<ui::ContactPickerView*>()) {
        folder.save(name, picker);
        picker->close();
    } else {
        folder.save(name, QPixmap());
    }
}

} // namespace

void renderProfiles(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        AppModel& model = demoModel(sim);
        // Copied, extended with two custom values and written back before the screen is built, so
        // they appear from the start.
        UserProfile work = model.data().profiles[1];
        work.customValues["Badge ID"] = "B-2291";
        work.customValues["Cost centre"] = "CC-410";
        model.replaceProfile(work);
        ui::ProfilesContent screen(*sim.signals);
        screen.resize(screenSize);
        folder.save(QStringLiteral("profiles"), &screen, screenSize);
        // Scrolled to the maximum to show the lower part of the same screen.
        screen.verticalScrollBar()->setValue(screen.verticalScrollBar()->maximum());
        folder.save(QStringLiteral("profiles-scrolled"), &screen, screenSize);

        // Unsaved edits in Personal while the same field changes elsewhere.
        if (auto* phone = findNamed<QLineEdit>(&screen, QStringLiteral("Personal Phone"))) {
            // The typed value (+1 555 0142) stays in the editor while the model is then changed to
            // +1 555 0177, giving the unsaved-conflict state.
            phone->setText(QStringLiteral("+1 555 0142"));
        }
        UserProfile personal = model.data().profiles[0];
        personal.values[FieldType::phone] = "+1 555 0177";
        model.replaceProfile(personal);
        folder.save(QStringLiteral("profiles-unsaved"), &screen, screenSize);
    }
    {
        ui_test::SimModel sim;
        // makeModel alone, without demoModel, so no onboarding data is filled in.
        sim.makeModel();
        ui::ProfilesContent screen(*sim.signals);
        screen.resize(screenSize);
        folder.save(QStringLiteral("profiles-empty"), &screen, screenSize);
    }
    {
        ui_test::SimModel sim;
        // The request succeeds and the two demo contacts are offered; contacts are set before
        // demoModel makes the model.
        sim.contacts.requestAnswer = Expected<bool, std::string>(true);
        sim.contacts.contacts = demoContacts();
        demoModel(sim);
        savePicker(folder, QStringLiteral("profiles-contacts"), sim);
    }
    {
        ui_test::SimModel sim;
        // The request succeeds but no contacts are set.
        sim.contacts.requestAnswer = Expected<bool, std::string>(true);
        demoModel(sim);
        savePicker(folder, QStringLiteral("profiles-contacts-empty"), sim);
    }
    {
        ui_test::SimModel sim;
        // The request answers false.
        sim.contacts.requestAnswer = Expected<bool, std::string>(false);
        demoModel(sim);
        savePicker(folder, QStringLiteral("profiles-contacts-unavailable"), sim);
    }
}

} // namespace penwright::screenshots
