/*
 * Tests the permission center against simulated desktop, contacts, settings and relaunch services,
 * with the screen capture probe and request supplied as counting lambdas. Each test builds the
 * center through `Platform::makeCenter`, changes the simulated state, then drives time with the
 * desktop scheduler or answers pending contacts prompts and relaunches by hand. Refreshes are
 * counted through `probes` and change notifications through `changes`. Several tests destroy the
 * center before a delayed refresh, contacts answer or relaunch completes, to check that late
 * callbacks leave no effect.
 */
#include "app/PermissionCenter.hpp"

#include "platform/sim/SimContacts.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "platform/sim/SimRelaunch.hpp"
#include "platform/sim/SimSystemSettings.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace penwright {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The platform around one permission center. Screen capture is allowed while
// `screenAllowed` is true; `requestGrants` is what a request answers.
struct Platform {
    sim::SimDesktop desktop;
    sim::SimContacts contacts;
    sim::SimSystemSettings settings;
    sim::SimRelaunch relaunch;
    bool screenAllowed = false;
    // Bumped by every screen capture probe, so each refresh of the center adds one; tests compare
    // it with a value saved beforehand.
    int probes = 0;
    // Counts calls of the screen capture request lambda, one per `requestScreenRecording`.
    int screenRequests = 0;
    // When true, a request turns capture on; a request never turns it off.
    bool requestGrants = false;
    // Bumped by `onChange`; only notifications after construction are counted.
    int changes = 0;

    // Both lambdas capture `this`, so the returned center must not outlive the `Platform` it came
    // from; the tests keep it in a local that dies before the fixture.
    std::unique_ptr<PermissionCenter> makeCenter() {
        auto center = std::make_unique<PermissionCenter>(
            desktop,
            [this] {
                ++probes;
                return screenAllowed;
            },
            contacts, desktop.scheduler(), settings, relaunch,
            [this] {
                ++screenRequests;
                // Once allowed, capture stays allowed; with `screenAllowed` false and
                // `requestGrants` true the answer becomes true.
                screenAllowed = screenAllowed || requestGrants;
                return screenAllowed;
            });
        // Hooked after the constructor returns, so the first look taken during construction is
        // never counted in `changes`.
        center->onChange = [this] { ++changes; };
        return center;
    }
};

// `Platform` is listed first, so the simulated services exist before the test base is built.
class PermissionCenterTest : public Platform, public testing::Test {};

TEST_F(PermissionCenterTest, StartsFromAFirstLookAtEveryPermission) {
    desktop.trusted = true;
    screenAllowed = true;
    contacts.status = ContactsAuthorization::denied;

    auto center = makeCenter();

    EXPECT_EQ(center->accessibility(), PermissionState::granted);
    EXPECT_EQ(center->screenRecording(), PermissionState::granted);
    EXPECT_TRUE(center->screenRecordingReady());
    EXPECT_EQ(center->contacts(), PermissionState::denied);
    EXPECT_EQ(center->lastRelaunchError(), std::nullopt);
    EXPECT_FALSE(center->hasObservedScreenRecordingFalse());
    EXPECT_EQ(probes, 2) << "one probe for the start state, one for the refresh";
}

TEST_F(PermissionCenterTest, AccessibilityFollowsTrust) {
    desktop.trusted = false;
    auto center = makeCenter();
    EXPECT_EQ(center->accessibility(), PermissionState::denied);

    desktop.trusted = true;
    center->refresh();
    EXPECT_EQ(center->accessibility(), PermissionState::granted);
    EXPECT_EQ(changes, 1);

    center->refresh();
    EXPECT_EQ(changes, 1) << "nothing changed, nobody is told";
}

// One row of the contacts status mapping; `what` is the name shown for the row in test output.
struct ContactsCase {
    const char* what;
    ContactsAuthorization status;
    PermissionState expected;
};

// Lets gtest print a row by its `what` text instead of dumping the struct's bytes.
void PrintTo(const ContactsCase& c, std::ostream* out) {
    *out << c.what;
}

class ContactsMappingTest : public Platform, public testing::TestWithParam<ContactsCase> {};

TEST_P(ContactsMappingTest, MapsTheAuthorizationStatus) {
    contacts.status = GetParam().status;
    EXPECT_EQ(makeCenter()->contacts(), GetParam().expected);
    // Checks that the live center and the static mapping agree for the same status, including the
    // out-of-range value 42, which maps to restricted.
    EXPECT_EQ(PermissionCenter::contactsPermission(GetParam().status), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactsMappingTest,
    testing::Values(
        ContactsCase{"not determined", ContactsAuthorization::notDetermined,
                     PermissionState::notDetermined},
        ContactsCase{"restricted", ContactsAuthorization::restricted, PermissionState::restricted},
        ContactsCase{"denied", ContactsAuthorization::denied, PermissionState::denied},
        ContactsCase{"authorized", ContactsAuthorization::authorized, PermissionState::granted},
        ContactsCase{"limited counts as granted", ContactsAuthorization::limited,
                     PermissionState::granted},
        ContactsCase{"a status this build does not know", static_cast<ContactsAuthorization>(42),
                     PermissionState::restricted}));

// --- Screen Recording readiness --------------------------------------------------------------

struct ReadinessCase {
    const char* what;
    bool allowedAtStart;
    // One refresh per entry after construction, with capture set to that entry's value first.
    std::vector<bool> allowedAtLaterRefreshes;
    PermissionState state;
    bool ready;
    // Compared with `screenRecordingStatusText()`, so it must match the label text exactly.
    const char* statusText;
};

void PrintTo(const ReadinessCase& c, std::ostream* out) {
    *out << c.what;
}

class ReadinessTest : public Platform, public testing::TestWithParam<ReadinessCase> {};

TEST_P(ReadinessTest, AGrantSeenMissingNeedsARelaunch) {
    const ReadinessCase& c = GetParam();
    screenAllowed = c.allowedAtStart;
    auto center = makeCenter();
    for (bool allowed : c.allowedAtLaterRefreshes) {
        screenAllowed = allowed;
        center->refresh();
    }
    EXPECT_EQ(center->screenRecording(), c.state);
    EXPECT_EQ(center->screenRecordingReady(), c.ready);
    EXPECT_EQ(center->screenRecordingStatusText(), c.statusText);
    // The flag is expected once any look, at start or at a later refresh, saw capture off. For
    // example, start true then {false, true} gives true, which is why that case is granted but not
    // ready.
    EXPECT_EQ(center->hasObservedScreenRecordingFalse(),
              !c.allowedAtStart ||
                  std::find(c.allowedAtLaterRefreshes.begin(), c.allowedAtLaterRefreshes.end(),
                            false) != c.allowedAtLaterRefreshes.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadinessTest,
    testing::Values(
        ReadinessCase{"granted at start is ready",
                      true,
                      {},
                      PermissionState::granted,
                      true,
                      "Granted (ready)"},
        ReadinessCase{"granted throughout stays ready",
                      true,
                      {true, true},
                      PermissionState::granted,
                      true,
                      "Granted (ready)"},
        ReadinessCase{"denied at start", false, {}, PermissionState::denied, false, "Not granted"},
        ReadinessCase{"granted while running needs a relaunch",
                      false,
                      {true},
                      PermissionState::granted,
                      false,
                      "Granted (relaunch required)"},
        ReadinessCase{
            "revoked while running", true, {false}, PermissionState::denied, false, "Not granted"},
        ReadinessCase{"revoked and granted again still needs a relaunch",
                      true,
                      {false, true},
                      PermissionState::granted,
                      false,
                      "Granted (relaunch required)"}));

TEST_F(PermissionCenterTest, StatusTextOfOtherStatesIsTheLabel) {
    auto center = makeCenter();
    // The default `Platform` has capture off, so the state is denied and the text is the plain
    // label.
    EXPECT_EQ(center->screenRecordingStatusText(), "Not granted");
}

// --- Requests ---------------------------------------------------------------------------------

TEST_F(PermissionCenterTest, AccessibilityRequestPromptsAndRefreshesAfterTheDelay) {
    desktop.trusted = false;
    auto center = makeCenter();
    center->requestAccessibility();
    EXPECT_EQ(desktop.trustRequests, 1);

    desktop.trusted = true; // the user grants it in the settings
    // The two advances add up to 0.9 s, so the delayed refresh fires at exactly 0.9 and not
    // before.
    desktop.scheduler().advance(0.899);
    EXPECT_EQ(center->accessibility(), PermissionState::denied) << "no refresh before 0.9 s";
    desktop.scheduler().advance(0.001);
    EXPECT_EQ(center->accessibility(), PermissionState::granted);
    EXPECT_EQ(changes, 1);
    // Nothing stays queued after the single refresh has run.
    EXPECT_EQ(desktop.scheduler().pendingCount(), 0u) << "one refresh, not a repeating one";
}

TEST_F(PermissionCenterTest, DelayedRefreshDiesWithTheCenter) {
    auto center = makeCenter();
    center->requestAccessibility();
    const int probesBefore = probes;
    // Destroying the center must also cancel its queued refresh.
    center.reset();
    EXPECT_EQ(desktop.scheduler().pendingCount(), 0u);
    // Two seconds is well past the 0.9 s delay, so a surviving refresh would have probed again.
    desktop.scheduler().advance(2);
    EXPECT_EQ(probes, probesBefore);
}

TEST_F(PermissionCenterTest, ScreenRecordingRequestThatIsRefusedOpensItsSettings) {
    auto center = makeCenter();
    // Construction has already probed twice, so counts are taken relative to this value.
    const int probesBefore = probes;

    center->requestScreenRecording();

    EXPECT_EQ(screenRequests, 1);
    EXPECT_THAT(settings.opened, ElementsAre(PrivacyPane::screenRecording));
    EXPECT_EQ(probes, probesBefore + 1) << "refreshed at once";
    screenAllowed = true;
    // Capture is switched on before the delayed refresh, which then sees it granted.
    desktop.scheduler().advance(0.9);
    EXPECT_EQ(probes, probesBefore + 2) << "and once more after 0.9 s";
    // Capture was seen off at start, so a later grant still needs a relaunch.
    EXPECT_EQ(center->screenRecordingStatusText(), "Granted (relaunch required)");
}

TEST_F(PermissionCenterTest, ScreenRecordingRequestThatGrantsOpensNothing) {
    requestGrants = true;
    auto center = makeCenter();

    center->requestScreenRecording();

    EXPECT_THAT(settings.opened, IsEmpty());
    EXPECT_EQ(center->screenRecording(), PermissionState::granted);
    // The request grants capture, but construction already saw it off.
    EXPECT_FALSE(center->screenRecordingReady()) << "it was seen missing at start";
}

TEST_F(PermissionCenterTest, OpensTheScreenRecordingSettings) {
    auto center = makeCenter();
    center->openScreenRecordingSettings();
    EXPECT_THAT(settings.opened, ElementsAre(PrivacyPane::screenRecording));
}

struct ContactsRequestCase {
    const char* what;
    // Either the prompt's yes or no, or an error message passed through unchanged to the caller.
    Expected<bool, std::string> answer;
    ContactsAuthorization statusMeanwhile; // set by the user while the prompt is up
    PermissionState expectedState;
};

void PrintTo(const ContactsRequestCase& c, std::ostream* out) {
    *out << c.what;
}

class ContactsRequestTest : public Platform, public testing::TestWithParam<ContactsRequestCase> {};

TEST_P(ContactsRequestTest, AnswersAndRefreshesWhateverTheOutcome) {
    const ContactsRequestCase& c = GetParam();
    auto center = makeCenter();
    // Runs the request task and hands its result to the callback once the simulated prompt is
    // answered.
    TaskScope scope;
    std::optional<Expected<bool, std::string>> result;
    scope.spawn<Expected<bool, std::string>>(center->requestContacts(),
                                             [&](Expected<bool, std::string> r) { result = r; });
    // The task stays suspended on the simulated prompt until `answerPendingRequest` is called.
    ASSERT_TRUE(contacts.hasPendingRequest());
    EXPECT_FALSE(result) << "waits for the answer";

    // Set before answering because the refresh after the answer reads the status. The expected
    // state follows this value, not the answer: the failed case still ends restricted.
    contacts.status = c.statusMeanwhile;
    contacts.answerPendingRequest(c.answer);

    ASSERT_TRUE(result);
    EXPECT_EQ(result->hasValue(), c.answer.hasValue());
    if (c.answer.hasValue()) {
        EXPECT_EQ(result->value(), c.answer.value());
    } else {
        EXPECT_EQ(result->error(), c.answer.error());
    }
    EXPECT_EQ(center->contacts(), c.expectedState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactsRequestTest,
    testing::Values(ContactsRequestCase{"granted", true, ContactsAuthorization::notDetermined,
                                        PermissionState::granted},
                    ContactsRequestCase{"refused", false, ContactsAuthorization::denied,
                                        PermissionState::denied},
                    ContactsRequestCase{
                        "failed, still refreshed",
                        unexpected(std::string("The address book is not available.")),
                        ContactsAuthorization::restricted, PermissionState::restricted}));

TEST_F(PermissionCenterTest, ContactsAnswerAfterTheCenterIsGoneChangesNothing) {
    auto center = makeCenter();
    TaskScope scope;
    std::optional<Expected<bool, std::string>> result;
    scope.spawn<Expected<bool, std::string>>(center->requestContacts(),
                                             [&](Expected<bool, std::string> r) { result = r; });
    // The task outlives the center here, so the answer still reaches `result` while the center is
    // gone.
    center.reset();
    const int probesBefore = probes;

    contacts.answerPendingRequest(true);

    ASSERT_TRUE(result && result->hasValue());
    EXPECT_TRUE(result->value());
    // A refresh would have probed once more; the count must stay where it was.
    EXPECT_EQ(probes, probesBefore) << "no refresh of a destroyed center";
}

// --- Relaunch --------------------------------------------------------------------------------

TEST_F(PermissionCenterTest, SuccessfulRelaunchEndsThisInstance) {
    auto center = makeCenter();
    center->relaunch();
    EXPECT_EQ(relaunch.launches, 1);
    // Termination waits for the launch to report back.
    EXPECT_FALSE(relaunch.terminated) << "only once the new instance has started";

    // An empty error stands for a successful launch.
    relaunch.finishLaunch(std::nullopt);

    EXPECT_TRUE(relaunch.terminated);
    EXPECT_EQ(center->lastRelaunchError(), std::nullopt);
}

TEST_F(PermissionCenterTest, FailedRelaunchKeepsRunningWithTheErrorUntilDismissed) {
    auto center = makeCenter();
    center->relaunch();
    relaunch.finishLaunch("The application could not be started.");

    EXPECT_FALSE(relaunch.terminated);
    EXPECT_EQ(center->lastRelaunchError(), "The application could not be started.");
    // Storing the error counts as one change.
    EXPECT_EQ(changes, 1);

    center->relaunch();
    // Starting a new attempt clears the stored error right away.
    EXPECT_EQ(center->lastRelaunchError(), std::nullopt) << "a new attempt clears the old error";
    relaunch.finishLaunch("Still failing.");
    EXPECT_EQ(center->lastRelaunchError(), "Still failing.");

    center->dismissLastRelaunchError();
    EXPECT_EQ(center->lastRelaunchError(), std::nullopt);
    // Four changes: first error stored, cleared by the new attempt, second error stored,
    // dismissed.
    EXPECT_EQ(changes, 4);
}

TEST_F(PermissionCenterTest, RelaunchCompletionAfterTheCenterIsGoneDoesNothing) {
    auto center = makeCenter();
    center->relaunch();
    center.reset();
    relaunch.finishLaunch(std::nullopt);
    // A completion arriving after the center is gone must not end the running instance.
    EXPECT_FALSE(relaunch.terminated);
}

} // namespace
} // namespace penwright
