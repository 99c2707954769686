/*
 * Runs the command-line client's app verbs against a service in the same process, over a private
 * session bus. With nothing on the bus every verb fails; with the instance name owned but no
 * service behind it, the verbs fail with a different error. Once startService exposes a model, the
 * verbs change that model, and status prints four lines: pause state, active profile, last outcome
 * and onboarding. Fills and undo reach the simulated focused field, so the clock is advanced after
 * each.
 */
#include "SessionBusFixture.hpp"
#include "platform/linux/AppBusNames.hpp"
#include "support/CliCase.hpp"
#include "support/Printers.hpp"

#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

using test_support::joined;

// Every verb the client accepts under "app"; the not-running test tries all eight.
constexpr const char* verbs[] = {"activate", "smart-paste", "fill",   "fill-form",
                                 "undo",     "pause",       "resume", "status"};

// `penwright-cli app` against the service in this process, on a private session bus.
class AppCliTest : public SessionBusFixture {
protected:
    // Runs one command that must succeed, printing `out` and nothing on stderr.
    void expectRun(const std::vector<std::string>& arguments, const std::string& out = "") {
        // Exit code, stdout and stderr are all checked. The command line is printed on failure to
        // show which call failed.
        const auto result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 0) << joined(arguments) << ' ' << result.err;
        EXPECT_EQ(result.out, out) << joined(arguments);
        EXPECT_EQ(result.err, "") << joined(arguments);
    }
    // Adds an e-mail field to the browser's window, focuses it, and has the model read the focus
    // again so a fill has a target.
    std::shared_ptr<sim::SimElement> focusEmailField() {
        auto email = browser.window()->add({.title = "Email", .frame = Rect{400, 300, 240, 22}});
        desktop.focus(email);
        model->refreshFocusedField();
        return email;
    }
};

// A fresh private bus has no owner of the instance name, so every verb exits 1 with the same
// one-line error.
TEST_F(AppCliTest, WithoutPenwrightEveryVerbSaysItIsNotRunning) {
    for (const char* verb : verbs) {
        const auto result = runCli({"app", verb});
        EXPECT_EQ(result.exitCode, 1) << verb;
        EXPECT_EQ(result.out, "") << verb;
        EXPECT_EQ(result.err, "penwright-cli: Penwright is not running\n") << verb;
    }
}

// The name is owned but nothing answers on it yet (a Penwright still starting up): an error
// the user is told about, not a success.
TEST_F(AppCliTest, ANameWithoutTheServiceIsAFailure) {
    // A connection claims the instance name, but no service object is registered behind it.
    QDBusConnection nameOwner = connect();
    ASSERT_EQ(ui::claimInstanceOrActivate(nameOwner), ui::InstanceClaim::ours);
    for (const char* verb : {"activate", "pause", "status"}) {
        const auto result = runCli({"app", verb});
        EXPECT_EQ(result.exitCode, 1) << verb;
        EXPECT_EQ(result.out, "") << verb;
        EXPECT_TRUE(result.err.starts_with("penwright-cli: Penwright did not carry out"))
            << result.err;
    }
}

// The model is never onboarded, so smart-paste ends with onboardingRequired, and status reports
// setup as not complete. Status is read again after pause and after smart-paste to show each
// change.
TEST_F(AppCliTest, VerbsDriveTheModelAndStatusDescribesIt) {
    AppModel& m = makeModel();
    startService();
    const std::string profile = m.activeProfile().displayName;
    ASSERT_FALSE(profile.empty());

    expectRun({"app", "status"}, "paused: no\nactive profile: " + profile +
                                     "\nlast outcome: Nothing to undo\nonboarding: not complete\n");
    expectRun({"app", "pause"});
    EXPECT_TRUE(m.isPaused());
    // Pausing twice is not an error: the second call also exits 0 with no output.
    expectRun({"app", "pause"});
    EXPECT_TRUE(m.isPaused()) << "pause twice stays paused";
    expectRun({"app", "status"}, "paused: yes\nactive profile: " + profile +
                                     "\nlast outcome: Nothing to undo\nonboarding: not complete\n");
    expectRun({"app", "resume"});
    EXPECT_FALSE(m.isPaused());
    expectRun({"app", "smart-paste"});
    EXPECT_EQ(m.lastOutcome().status, FillStatus::onboardingRequired);
    expectRun({"app", "status"},
              "paused: no\nactive profile: " + profile +
                  "\nlast outcome: Finish setup before filling\nonboarding: not complete\n");
    expectRun({"app", "activate"});
    EXPECT_EQ(activations, 1);
}

// With an onboarded model and automatic fill off, fill writes the profile's e-mail, undo clears
// it, and fill-form reports filledForm. The final status shows that last outcome.
TEST_F(AppCliTest, FillsAndUndoReachTheFocusedApplication) {
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    startService();
    auto email = focusEmailField();

    expectRun({"app", "fill"});
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::filled);
    EXPECT_TRUE(email->text() == "jane@home.test") << "the e-mail field holds the profile's";
    expectRun({"app", "undo"});
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::undone);
    EXPECT_TRUE(email->text().empty());
    expectRun({"app", "fill-form"});
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::filledForm);
    expectRun({"app", "smart-paste"});
    EXPECT_EQ(picker.shown, 1);
    expectRun({"app", "status"}, "paused: no\nactive profile: " + m.activeProfile().displayName +
                                     "\nlast outcome: Form filled\nonboarding: complete\n");
}

} // namespace
} // namespace penwright::ui_test
