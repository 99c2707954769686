/*
 * Tests LogindSessionEvents, which reports two things to its observers: the screens going to
 * sleep, and our session leaving its user through a lock, going inactive, setting the locked hint,
 * or a screen locker turning on. Each test starts two private dbus-daemon buses. The system-role
 * bus carries a fake logind plus an impostor connection, and the session-role bus carries fake
 * screen lockers under the freedesktop, KDE and GNOME paths. The watch gets its own client
 * connection to each bus. Tests drive the GLib loop through GlibScheduler::runUntil and use a
 * signal barrier to be sure a client has handled everything already sent. The order is: start the
 * services, build the watch, wait until it has read state, then emit signals and check the
 * counters.
 */
#include "platform/linux/LogindSessionEvents.hpp"

#include "app/SessionAuthenticator.hpp"
#include "desktop/offline/FakeSessionServices.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/sim/SimOwnerAuthenticator.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace penwright::linux_platform {
namespace {

// This caps each wait. When it runs out, runUntil returns false and the ASSERT fails instead of
// hanging.
constexpr double waitSeconds = 10.0;
const std::string ourSession = "c2";
const std::string otherSession = "c7";
// The freedesktop locker serves both this path and kdePath under one bus name. The GNOME locker
// uses its own name.
const std::string freedesktopPath = "/org/freedesktop/ScreenSaver";
const std::string kdePath = "/ScreenSaver";
const std::string gnomePath = "/org/gnome/ScreenSaver";

// Two private buses standing in for the system and the session bus, the services a test puts
// on them, and the client connections the watch uses.
class LogindSessionEventsTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp still runs TearDown. With every pointer still null, its resets do
        // nothing.
        if (!systemBus.isUp() || !sessionBus.isUp()) {
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
        }
        logindConnection = systemBus.connect();
        // This connection joins the system bus without owning logind's name, so it can send forged
        // logind signals.
        impostorConnection = systemBus.connect();
        systemClient = systemBus.connect();
        lockerConnection = sessionBus.connect();
        sessionClient = sessionBus.connect();
        ASSERT_TRUE(logindConnection && impostorConnection && systemClient && lockerConnection &&
                    sessionClient);
    }

    void TearDown() override {
        sleepHandler.reset();
        resignHandler.reset();
        events.reset();
        // Let cancelled calls finish before the buses go.
        scheduler.runUntil([] { return false; }, 0.1);
        // The fakes are destroyed only after the watch and the loop run above, so they outlive the
        // watch's last calls.
        freedesktopLocker.reset();
        gnomeLocker.reset();
        logind.reset();
    }

    // logind with our session and another user's, both screen lockers.
    void startServices() {
        logind = std::make_unique<fake::FakeLogind>(logindConnection.get());
        // Both sessions exist, so that lookup tests can end on the other one while locks of
        // ourSession still reach the bus.
        logind->addSession(ourSession);
        logind->addSession(otherSession);
        logind->sessionOfOurProcess = ourSession;
        freedesktopLocker = std::make_unique<fake::FakeScreenLocker>(
            lockerConnection.get(), "org.freedesktop.ScreenSaver",
            std::vector<std::string>{freedesktopPath, kdePath});
        gnomeLocker = std::make_unique<fake::FakeScreenLocker>(
            lockerConnection.get(), "org.gnome.ScreenSaver", std::vector<std::string>{gnomePath});
    }

    // The handlers only count. The returned subscriptions must be kept alive;
    // DroppedHandlersAndWatchesReportNothing shows that a released one reports nothing more.
    void observe(LogindSessionEvents& watch) {
        sleepHandler = watch.observeScreensDidSleep([this] { ++sleeps; });
        resignHandler = watch.observeSessionDidResignActive([this] { ++resigns; });
    }

    void watch(const std::string& sessionId) {
        // An empty session id makes the watch look the session up by process, as the lookup cases
        // show.
        events = std::make_unique<LogindSessionEvents>(systemClient.get(), sessionClient.get(),
                                                       sessionId);
        observe(*events);
    }

    // True once the watch reads `session`'s state and asked the lockers: it read after
    // subscribing, so from then on every signal reaches it.
    bool watching(const std::string& session) {
        return scheduler.runUntil(
            [&] {
                return logind->wasCalled("GetAll " + fake::FakeLogind::sessionPath(session)) &&
                       freedesktopLocker->getActiveCalls > 0 && gnomeLocker->getActiveCalls > 0;
            },
            waitSeconds);
    }

    // Runs the loop until the client handled everything `emitter` sent so far.
    bool settle(GDBusConnection* emitter, GDBusConnection* client) {
        // The test relies on the barrier passing only after the client received it. A D-Bus
        // connection's messages reach a receiver in the order they were sent, so earlier signals
        // from the emitter have arrived by then.
        fake::SignalBarrier barrier(emitter, client);
        barrier.send();
        return scheduler.runUntil([&] { return barrier.passed(); }, waitSeconds);
    }
    bool settleBoth() {
        // If the first bus fails to settle, the second is not tried.
        return settle(logindConnection.get(), systemClient.get()) &&
               settle(lockerConnection.get(), sessionClient.get());
    }

    fake::PrivateBus systemBus;
    fake::PrivateBus sessionBus;
    fake::ConnectionPtr logindConnection, impostorConnection, systemClient;
    fake::ConnectionPtr lockerConnection, sessionClient;
    GlibScheduler scheduler;
    std::unique_ptr<fake::FakeLogind> logind;
    std::unique_ptr<fake::FakeScreenLocker> freedesktopLocker;
    std::unique_ptr<fake::FakeScreenLocker> gnomeLocker;
    std::unique_ptr<LogindSessionEvents> events;
    std::unique_ptr<Subscription> sleepHandler;
    std::unique_ptr<Subscription> resignHandler;
    int sleeps = 0;
    int resigns = 0;
};

// The sender decides which connection emitted, so settle follows the same sender and the matching
// client bus.
enum class Sender { logind, impostor, screenLocker };

struct SignalCase {
    const char* name;
    Sender sender;
    std::function<void(fake::FakeLogind&, fake::FakeScreenLocker& freedesktop,
                       fake::FakeScreenLocker& gnome, GDBusConnection* impostor)>
        send;
    int expectedSleeps;
    int expectedResigns;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
    return out << c.name;
}

class SessionSignals : public LogindSessionEventsTest,
                       public testing::WithParamInterface<SignalCase> {};

// Every case first waits for the watch to finish reading, so the counters reflect only the one
// send.
TEST_P(SessionSignals, LockOnlyOnSleepAndOurSessionLeavingItsOwner) {
    const SignalCase& c = GetParam();
    startServices();
    watch(ourSession);
    ASSERT_TRUE(watching(ourSession));

    c.send(*logind, *freedesktopLocker, *gnomeLocker, impostorConnection.get());
    // Forged signals are settled on the impostor connection, because the barrier has to come from
    // the same sender as the signals it follows.
    GDBusConnection* emitter = c.sender == Sender::logind     ? logindConnection.get()
                               : c.sender == Sender::impostor ? impostorConnection.get()
                                                              : lockerConnection.get();
    ASSERT_TRUE(settle(emitter, c.sender == Sender::screenLocker ? sessionClient.get()
                                                                 : systemClient.get()));
    EXPECT_EQ(sleeps, c.expectedSleeps);
    EXPECT_EQ(resigns, c.expectedResigns);
}

using Logind = fake::FakeLogind;
using Locker = fake::FakeScreenLocker;

INSTANTIATE_TEST_SUITE_P(
    Signals, SessionSignals,
    testing::Values(SignalCase{"SleepStarts", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.prepareForSleep(true);
                               },
                               1, 0},
                    SignalCase{"WakeUp", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.prepareForSleep(false);
                               },
                               0, 0},
                    SignalCase{"OurSessionLockSignal", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.lock(ourSession);
                               },
                               0, 1},
                    SignalCase{"OurSessionInactive", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.changeProperty(ourSession, "Active", false);
                               },
                               0, 1},
                    SignalCase{"OurSessionActiveAgain", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.changeProperty(ourSession, "Active", true);
                               },
                               0, 0},
                    SignalCase{"OurSessionLockedHint", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.changeProperty(ourSession, "LockedHint", true);
                               },
                               0, 1},
                    SignalCase{"OurSessionUnlockedHint", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.changeProperty(ourSession, "LockedHint", false);
                               },
                               0, 0},
                    SignalCase{"OurSessionIdleHint", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.changeProperty(ourSession, "IdleHint", true);
                               },
                               0, 0},
                    SignalCase{"OtherSessionLeavesItsOwner", Sender::logind,
                               [](Logind& logind, Locker&, Locker&, GDBusConnection*) {
                                   logind.lock(otherSession);
                                   logind.changeProperty(otherSession, "Active", false);
                                   logind.changeProperty(otherSession, "LockedHint", true);
                               },
                               0, 0},
                    SignalCase{"ImpostorWithoutLogindsName", Sender::impostor,
                               [](Logind&, Locker&, Locker&, GDBusConnection* impostor) {
                                   // The impostor sends the same signals logind would, on logind's
                                   // paths, but without logind's name.
                                   fake::emitSignal(impostor, "/org/freedesktop/login1",
                                                    "org.freedesktop.login1.Manager",
                                                    "PrepareForSleep", g_variant_new("(b)", TRUE));
                                   fake::emitSignal(impostor, Logind::sessionPath(ourSession),
                                                    "org.freedesktop.login1.Session", "Lock",
                                                    nullptr);
                               },
                               0, 0},
                    SignalCase{"FreedesktopLockerActive", Sender::screenLocker,
                               [](Logind&, Locker& freedesktop, Locker&, GDBusConnection*) {
                                   freedesktop.activeChanged(freedesktopPath, true);
                               },
                               0, 1},
                    SignalCase{"KdeLockerActive", Sender::screenLocker,
                               [](Logind&, Locker& freedesktop, Locker&, GDBusConnection*) {
                                   freedesktop.activeChanged(kdePath, true);
                               },
                               0, 1},
                    SignalCase{"GnomeLockerActive", Sender::screenLocker,
                               [](Logind&, Locker&, Locker& gnome, GDBusConnection*) {
                                   gnome.activeChanged(gnomePath, true);
                               },
                               0, 1},
                    SignalCase{"LockersInactive", Sender::screenLocker,
                               [](Logind&, Locker& freedesktop, Locker& gnome, GDBusConnection*) {
                                   freedesktop.activeChanged(freedesktopPath, false);
                                   freedesktop.activeChanged(kdePath, false);
                                   gnome.activeChanged(gnomePath, false);
                               },
                               0, 0}),
    [](const testing::TestParamInfo<SignalCase>& param) { return std::string(param.param.name); });

// The fake answers sessionOfOurProcess to GetSessionByPID and autoSession to GetSession auto.
// expectedCalls must match the fake's log exactly and in order.
struct LookupCase {
    const char* name;
    std::string sessionId;           // what the watch is given
    std::string sessionOfOurProcess; // logind's answers
    std::string autoSession;
    std::vector<std::string> expectedCalls;
};

std::ostream& operator<<(std::ostream& out, const LookupCase& c) {
    return out << c.name;
}

class SessionLookup : public LogindSessionEventsTest,
                      public testing::WithParamInterface<LookupCase> {};

// Every case is arranged so the session found is otherSession. A lock of ourSession must then be
// ignored and a lock of otherSession counted.
TEST_P(SessionLookup, WatchesTheSessionLogindNames) {
    const LookupCase& c = GetParam();
    startServices();
    logind->sessionOfOurProcess = c.sessionOfOurProcess;
    logind->autoSession = c.autoSession;
    watch(c.sessionId);
    ASSERT_TRUE(watching(otherSession));
    EXPECT_EQ(logind->calls, c.expectedCalls);

    // Only the session found counts as ours.
    logind->lock(ourSession);
    ASSERT_TRUE(settle(logindConnection.get(), systemClient.get()));
    EXPECT_EQ(resigns, 0);
    logind->lock(otherSession);
    ASSERT_TRUE(settle(logindConnection.get(), systemClient.get()));
    EXPECT_EQ(resigns, 1);
}

const std::string getAllOther = "GetAll " + fake::FakeLogind::sessionPath(otherSession);

// A known id is used directly. An empty id asks by process. An unknown id like c99 falls back to
// asking by process. When the process is in no session, the watch asks for logind's auto session.
INSTANTIATE_TEST_SUITE_P(
    Lookups, SessionLookup,
    testing::Values(LookupCase{"ById",
                               otherSession,
                               ourSession,
                               ourSession,
                               {"GetSession " + otherSession, getAllOther}},
                    LookupCase{"ByProcessWithoutId",
                               "",
                               otherSession,
                               ourSession,
                               {"GetSessionByPID ours", getAllOther}},
                    LookupCase{"ByProcessWhenTheIdIsUnknown",
                               "c99",
                               otherSession,
                               ourSession,
                               {"GetSession c99", "GetSessionByPID ours", getAllOther}},
                    LookupCase{"AutoOutsideAnySession",
                               "",
                               "",
                               otherSession,
                               {"GetSessionByPID ours", "GetSession auto", getAllOther}}),
    [](const testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.name); });

// No session is found by process here, so the lock of ourSession goes unreported, while sleep
// still counts.
TEST_F(LogindSessionEventsTest, InNoSessionStillLocksOnSleep) {
    startServices();
    logind->sessionOfOurProcess = "";
    watch("");
    ASSERT_TRUE(
        scheduler.runUntil([&] { return logind->wasCalled("GetSession auto"); }, waitSeconds));

    logind->lock(ourSession);
    logind->prepareForSleep(true);
    ASSERT_TRUE(settle(logindConnection.get(), systemClient.get()));
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(resigns, 0);
}

struct StartCase {
    const char* name;
    // Judging by the case names, the initial state gives Active first and LockedHint second.
    fake::FakeLogind::Session ourState;
    bool freedesktopActive;
    bool gnomeActive;
    int expectedResigns;
};

std::ostream& operator<<(std::ostream& out, const StartCase& c) {
    return out << c.name;
}

class StateAtStart : public LogindSessionEventsTest,
                     public testing::WithParamInterface<StartCase> {};

// Whatever happened while the watch was finding the session still locks.
TEST_P(StateAtStart, ASessionAlreadyLeftLocks) {
    const StartCase& c = GetParam();
    startServices();
    logind->addSession("c3", c.ourState);
    logind->sessionOfOurProcess = "c3";
    freedesktopLocker->active = c.freedesktopActive;
    gnomeLocker->active = c.gnomeActive;
    watch("");
    ASSERT_TRUE(watching("c3"));
    // Settling both buses lets the lookup replies, including the lockers' answers, reach the watch
    // before resigns is checked.
    ASSERT_TRUE(settleBoth());
    EXPECT_EQ(resigns, c.expectedResigns);
    EXPECT_EQ(sleeps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Start, StateAtStart,
    testing::Values(StartCase{"InFrontAndUnlocked", {true, false}, false, false, 0},
                    StartCase{"Inactive", {false, false}, false, false, 1},
                    StartCase{"Locked", {true, true}, false, false, 1},
                    StartCase{"FreedesktopLockerActive", {true, false}, true, false, 1},
                    StartCase{"GnomeLockerActive", {true, false}, false, true, 1}),
    [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

// startServices is not called, so neither bus has logind or any locker on it.
TEST_F(LogindSessionEventsTest, BusesWithoutLogindOrLockersReportNothing) {
    watch(ourSession);
    // Anyone may send logind's signals; without logind's name they are not logind's.
    fake::emitSignal(impostorConnection.get(), "/org/freedesktop/login1",
                     "org.freedesktop.login1.Manager", "PrepareForSleep",
                     g_variant_new("(b)", TRUE));
    fake::emitSignal(impostorConnection.get(), fake::FakeLogind::sessionPath(ourSession),
                     "org.freedesktop.login1.Session", "Lock", nullptr);
    // The signals came from the impostor, so the barrier has to follow that connection.
    ASSERT_TRUE(settle(impostorConnection.get(), systemClient.get()));
    ASSERT_TRUE(settle(lockerConnection.get(), sessionClient.get()));
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(resigns, 0);
}

TEST_F(LogindSessionEventsTest, DroppedHandlersAndWatchesReportNothing) {
    startServices();
    watch(ourSession);
    ASSERT_TRUE(watching(ourSession));

    // Only the sleep handler is released. The lock below must still count as one resign.
    sleepHandler.reset();
    logind->prepareForSleep(true);
    logind->lock(ourSession);
    ASSERT_TRUE(settle(logindConnection.get(), systemClient.get()));
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(resigns, 1);

    // The handler's subscription outlives the watch.
    events.reset();
    logind->lock(ourSession);
    gnomeLocker->activeChanged(gnomePath, true);
    ASSERT_TRUE(settleBoth());
    // The count stays at 1: once the watch is gone, a subscription that outlives it gets nothing
    // more from logind or the lockers.
    EXPECT_EQ(resigns, 1);
}

TEST_F(LogindSessionEventsTest, AnswerAfterTheWatchEndedIsIgnored) {
    startServices();
    // The fake holds its replies back. The watch is dropped once the first lookup arrives, and the
    // replies are released only after that, so the later lock must not reach the handler.
    logind->answersLookups = false;
    watch(ourSession);
    ASSERT_TRUE(scheduler.runUntil([&] { return !logind->calls.empty(); }, waitSeconds));
    events.reset();
    logind->answerLookups();
    logind->lock(ourSession);
    ASSERT_TRUE(settle(logindConnection.get(), systemClient.get()));
    EXPECT_EQ(resigns, 0);
}

// The program's own constructor: both buses from the environment, the session from
// $XDG_SESSION_ID.
TEST_F(LogindSessionEventsTest, FindsTheDesktopsBusesAndSession) {
    startServices();
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address().c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.address().c_str(), 1);
    ::setenv("XDG_SESSION_ID", otherSession.c_str(), 1);
    events = std::make_unique<LogindSessionEvents>();
    observe(*events);
    ASSERT_TRUE(watching(otherSession));
    EXPECT_EQ(logind->calls.front(), "GetSession " + otherSession);

    // GIO hands back its shared system-bus connection here. Settling on it checks that the
    // default-built watch handled the signals. The unref at the end drops only this test's
    // reference.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    logind->prepareForSleep(true);
    logind->lock(otherSession);
    EXPECT_TRUE(settle(logindConnection.get(), bus));
    g_object_unref(bus);
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(resigns, 1);
}

TEST_F(LogindSessionEventsTest, LocksTheArchiveOnSleepAndOnTheLockScreen) {
    startServices();
    watch(ourSession);
    ASSERT_TRUE(watching(ourSession));
    // The simulated owner answers the prompt with yes, so an unlock succeeds.
    sim::SimOwnerAuthenticator owner;
    owner.promptAnswer = true;
    SessionAuthenticator authenticator(owner, *events);
    TaskScope scope;
    // isUnlocked is read right after spawning, so the ASSERTs below require the unlock to have
    // finished by the time spawn returns.
    const auto unlock = [&] {
        scope.spawn<bool>(authenticator.unlock("test"), [](bool) {});
        return authenticator.isUnlocked();
    };

    ASSERT_TRUE(unlock());
    logind->prepareForSleep(true);
    ASSERT_TRUE(settle(logindConnection.get(), systemClient.get()));
    EXPECT_FALSE(authenticator.isUnlocked());

    ASSERT_TRUE(unlock());
    // A GNOME lock screen after a fresh unlock must lock the authenticator again, just as sleep
    // did.
    gnomeLocker->activeChanged(gnomePath, true);
    ASSERT_TRUE(settle(lockerConnection.get(), sessionClient.get()));
    EXPECT_FALSE(authenticator.isUnlocked());
}

} // namespace
} // namespace penwright::linux_platform
