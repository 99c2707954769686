/*
 * Builds the fixtures shared by the screenshot renderers. demoModel takes the sim's first two
 * profiles, fills them with made-up values, and completes onboarding. It then starts the model and
 * copies two values on the simulated desktop, so the history has entries and one is pinned.
 * focusEmailField adds and focuses a field in the sim browser and asks the model to re-read it, so
 * a model must already exist. demoCandidates and demoContacts return fixed lists without touching
 * any model.
 */
#include "screenshots/DemoData.hpp"

namespace penwright::screenshots {
namespace {

// Each call draws a fresh random id, so equal values still get distinct ids; fields not set here
// keep their defaults.
RankedCandidate candidate(std::string value, FieldType type, CandidateSource source,
                          std::string sourceName) {
    RankedCandidate c;
    c.id = Uuid::random();
    c.value = std::move(value);
    c.fieldType = type;
    c.source = source;
    c.sourceName = std::move(sourceName);
    return c;
}

} // namespace

AppModel& demoModel(ui_test::SimModel& sim) {
    AppModel& model = sim.makeModel();
    // Profiles are copied out by value and take effect only through completeOnboarding; index 0 is
    // treated as Personal and 1 as Work, so at least two must exist.
    UserProfile personal = model.data().profiles[0];
    personal.values[FieldType::name] = "Jane Doe";
    personal.values[FieldType::firstName] = "Jane";
    personal.values[FieldType::lastName] = "Doe";
    personal.values[FieldType::email] = "jane@home.test";
    personal.values[FieldType::phone] = "+1 555 0100";
    personal.values[FieldType::city] = "Springfield";
    UserProfile work = model.data().profiles[1];
    work.values[FieldType::company] = "Acme Corporation";
    work.values[FieldType::workEmail] = "jane.doe@acme.test";
    model.completeOnboarding(personal, work, personal.id, RetentionPolicy::weekly, false);
    // Turned off here; the Wayland case in MainWindowShots switches it back on after calling this
    // function.
    model.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    model.start();

    // The browser is made active before copying, and the sim clock advances 0.35 s after each
    // copy, all after start().
    sim.desktop.activate(sim.browser);
    sim.desktop.copyText("ORD-77812");
    sim.advance(0.35);
    sim.desktop.copyText("SN-4410-K");
    sim.advance(0.35);
    // Guarded because the history may be empty; the entry at front() is the one pinned.
    if (!model.recentEntries().empty()) {
        model.setPinned(true, model.recentEntries().front().id);
    }
    model.addLearnedMapping("Customer e-mail", FieldType::email, std::nullopt);
    return model;
}

void focusEmailField(ui_test::SimModel& sim) {
    // A blank field with a fixed frame in the browser's window; refreshFocusedField makes the
    // model read the new focus at once.
    auto field = sim.browser.window()->add({.title = "Email", .frame = Rect{400, 300, 240, 22}});
    sim.desktop.focus(field);
    sim.model->refreshFocusedField();
}

// Fixed order and sources: five profile values, two clipboard copies and one pin.
std::vector<RankedCandidate> demoCandidates() {
    return {
        candidate("jane@home.test", FieldType::email, CandidateSource::profile, "Personal"),
        candidate("Jane Doe", FieldType::name, CandidateSource::profile, "Personal"),
        candidate("+1 555 0100", FieldType::phone, CandidateSource::profile, "Personal"),
        candidate("jane.doe@acme.test", FieldType::workEmail, CandidateSource::profile, "Work"),
        candidate("Acme Corporation", FieldType::company, CandidateSource::profile, "Work"),
        candidate("ORD-77812", FieldType::orderNumber, CandidateSource::clipboard, "Firefox"),
        candidate("SN-4410-K", FieldType::serialNumber, CandidateSource::clipboard, "Mail"),
        candidate("https://jane.example.test", FieldType::website, CandidateSource::pinned,
                  "Pinned Library"),
    };
}

// John has no organization or phone, giving one contact with fewer fields than Jane's.
std::vector<ContactRecord> demoContacts() {
    ContactRecord jane;
    jane.identifier = "demo-1";
    jane.givenName = "Jane";
    jane.familyName = "Doe";
    jane.organizationName = "Acme Corporation";
    jane.emailAddresses = {"jane@home.test"};
    jane.phoneNumbers = {"+1 555 0100"};
    ContactRecord john;
    john.identifier = "demo-2";
    john.givenName = "John";
    john.familyName = "Roe";
    john.emailAddresses = {"john@roe.test"};
    return {jane, john};
}

} // namespace penwright::screenshots
