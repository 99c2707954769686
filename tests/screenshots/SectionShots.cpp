/*
 * Renders the activity, learning and security sections to PNG files, each in a state built from
 * demo data and in at least one other state, such as empty, warning or a particular Wayland
 * session. Every shot gets its own SimModel inside a block, so the simulated clock, desktop and
 * model start fresh and are destroyed with the view. A model must exist (demoModel, onboardedModel
 * or makeModel) before a section view is built on `sim.signals`. The learning block reuses one
 * view for three pictures, so their order matters. The security shots set the simulated
 * permissions, vault file or session before the model is made.
 */
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "support/SampleSessions.hpp"
#include "ui/sections/activity/ActivityView.hpp"
#include "ui/sections/learning/LearnedFieldsContent.hpp"
#include "ui/sections/learning/LocalMappingsCard.hpp"
#include "ui/sections/security/DesktopSupportCard.hpp"
#include "ui/sections/security/SecurityContent.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <fstream>
#include <utility>

namespace penwright::screenshots {
namespace {

// Every section view is resized to this, and save compares each grabbed picture against it, so a
// view that lays itself out larger is recorded as a failed shot.
constexpr QSize sectionSize{890, 740};

// A morning's work spread over a few days: fills, a skip, an undo, a taught field, an import.
void addDemoActivity(ui_test::SimModel& sim) {
    AppModel& model = *sim.model;
    UserProfile personal = model.activeProfile();
    personal.customValues["Badge ID"] = "B-2201";
    // `personal` is a local copy of the active profile, so the new custom value reaches the model
    // only through replaceProfile.
    model.replaceProfile(personal);
    model.importContact(ContactSummary{}, personal.id);
    // The simulated clock moves in seconds: 2 * 86400 is two days, so the entries that follow land
    // on a later day than the import.
    sim.advance(2 * 86400.0);
    focusEmailField(sim);
    model.startFillFocusedField();
    sim.advance(3 * 3600.0);
    model.undo();
    sim.advance(1.0);
    // A second field is added to the browser window and focused, so this fill goes to a different
    // field than the e-mail fills around it.
    auto order =
        sim.browser.window()->add({.title = "Order reference", .frame = Rect{400, 340, 240, 22}});
    sim.desktop.focus(order);
    // The model is asked to re-read the focus after the simulated desktop moves it, before the
    // fill is started.
    model.refreshFocusedField();
    model.startFillFocusedField();
    sim.advance(2 * 3600.0);
    // This label is taught against "Badge ID", the custom value stored in the profile above.
    model.addCustomLearnedMapping("Badge no.", "Badge ID", std::string("org.example.browser"));
    sim.advance(25 * 60.0);
    focusEmailField(sim);
    model.startFillFocusedField();
    sim.advance(4 * 60.0);
}

void shootActivity(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        AppModel& model = demoModel(sim);
        addDemoActivity(sim);
        // The private archive is unlocked before the view is built on the model's signals.
        model.unlockPrivateArchive();
        ui::ActivityView view(*sim.signals);
        view.resize(sectionSize);
        folder.save(QStringLiteral("section-activity"), &view, sectionSize);
    }
    {
        ui_test::SimModel sim;
        // A freshly onboarded model with no demo activity gives the empty-state picture.
        sim.onboardedModel();
        ui::ActivityView view(*sim.signals);
        view.resize(sectionSize);
        folder.save(QStringLiteral("section-activity-empty"), &view, sectionSize);
    }
}

void shootLearning(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        demoModel(sim);
        addDemoActivity(sim);
        // A learned mapping to a built-in field type is added beside the custom one taught in
        // addDemoActivity.
        sim.model->addLearnedMapping("Ref. no. (internal)", FieldType::orderNumber,
                                     std::string("org.example.browser"));
        ui::LearnedFieldsContent view(*sim.signals);
        view.resize(sectionSize);
        folder.save(QStringLiteral("section-learning"), &view, sectionSize);

        // Teaching a custom value whose label no profile holds yet.
        auto* kind = findNamed<QComboBox>(&view, QStringLiteral("Kind"));
        auto* key = findNamed<QComboBox>(&view, QStringLiteral("Custom profile value"));
        auto* hint = findNamed<QLineEdit>(
            &view, QStringLiteral("Visible label, placeholder, or stable Accessibility hint"));
        // The controls are found by their accessible names; if any is missing, the form stays
        // untouched and the next picture shows the plain list again.
        if (kind != nullptr && key != nullptr && hint != nullptr) {
            kind->setCurrentIndex(1);
            hint->setText(QStringLiteral("Locker no."));
            key->setEditText(QStringLiteral("Locker"));
        }
        folder.save(QStringLiteral("section-learning-custom"), &view, sectionSize);

        if (auto* reset = findNamed<QPushButton>(&view, QStringLiteral("Reset All"))) {
            reset->click();
        }
        // Without a confirmation, a null pixmap is saved, which ShotFolder records as "nothing
        // drawn" so the run fails.
        if (QMessageBox* question = view.mappings()->resetConfirmation()) {
            folder.save(QStringLiteral("section-learning-reset"), question);
            // Rejecting closes the dialog without confirming the reset.
            question->reject();
        } else {
            folder.save(QStringLiteral("section-learning-reset"), QPixmap());
        }
    }
    {
        ui_test::SimModel sim;
        sim.onboardedModel();
        ui::LearnedFieldsContent view(*sim.signals);
        view.resize(sectionSize);
        folder.save(QStringLiteral("section-learning-empty"), &view, sectionSize);
    }
}

void shootSecurity(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        // Permission is refused while the model is built, then granted below, so the model starts
        // without it.
        sim.screenCaptureAllowed = false; // granted later, while running: a relaunch is due
        demoModel(sim);
        sim.screenCaptureAllowed = true;
        // The permissions are re-read after the change so the view sees the grant made while
        // running.
        sim.model->permissions().refresh();
        ui::SecurityContent view(*sim.signals);
        view.resize(sectionSize);
        folder.save(QStringLiteral("section-security-locked"), &view, sectionSize);
        // The simulated owner answers yes to the unlock prompt; advancing the clock lets the
        // unlock finish before the second picture.
        sim.owner.promptAnswer = true;
        sim.model->unlockPrivateArchive();
        sim.advance(0.1);
        folder.save(QStringLiteral("section-security-unlocked"), &view, sectionSize);
    }
    {
        // A vault that cannot be read.
        ui_test::SimModel sim;
        sim.desktop.trusted = false;
        // The vault file gets text that is not a vault before makeModel, so the model meets it
        // while being created.
        std::ofstream(sim.vaultPath()) << "not a vault";
        sim.makeModel();
        ui::SecurityContent view(*sim.signals);
        view.resize(sectionSize);
        folder.save(QStringLiteral("section-security-warning"), &view, sectionSize);
    }
    // Wayland sessions: what works there, below the permissions.
    const std::pair<const char*, SessionFacts> sessions[] = {
        {"section-security-sway", test_support::swaySession()},
        {"section-security-gnome", test_support::gnomeSession()},
    };
    // Each session gets its own simulation, and its facts are set before demoModel builds the
    // model.
    for (const auto& [name, facts] : sessions) {
        ui_test::SimModel sim;
        sim.session = facts;
        // GNOME's keys come from its RemoteDesktop portal: shown while the desktop asks.
        sim.desktop.keyboardNeedsAccess = facts.remoteDesktopPortal.has_value();
        // 3600 seconds of delay keeps the keyboard request unanswered for the whole shot.
        sim.desktop.keyboardAccessDelay = 3600; // the user has yet to answer
        demoModel(sim);
        ui::SecurityContent view(*sim.signals);
        view.resize(sectionSize);
        // The view is shown and settled so its children have geometry; only then can
        // ensureWidgetVisible scroll the support card into the picture.
        view.show();
        settle();
        if (auto* card = view.findChild<ui::DesktopSupportCard*>()) {
            view.ensureWidgetVisible(card, 0, 0);
        }
        folder.save(QString::fromLatin1(name), &view, sectionSize);
    }
}

} // namespace

// The three renderers share nothing but the folder; each builds its own simulations.
void renderSections(ShotFolder& folder) {
    shootActivity(folder);
    shootLearning(folder);
    shootSecurity(folder);
}

} // namespace penwright::screenshots
