/*
 * Exercises AXFocusWatcher over the simulated desktop: which application it observes, how many
 * changes reach onChange, and how it cleans up. RecordingPlatform forwards every workspace and
 * observer call to the desktop while counting activation registrations, logging observed process
 * ids and keeping a copy of each handler. Notifications reach the watcher only when the desktop's
 * scheduler runs, which deliver() does, so anything done before a deliver() is still queued; this
 * lets tests stop or destroy the watcher between a notification and its delivery.
 */
#include "fields/AXFocusWatcher.hpp"

#include "platform/sim/SimDesktop.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright {
namespace {

// The simulated desktop's workspace and observers, counting registrations and keeping a copy of
// every handler so that a test can deliver a notification the platform had already queued.
class RecordingPlatform final : public WorkspaceProviding, public FocusObserving {
public:
    explicit RecordingPlatform(sim::SimDesktop& desktop) : desktop_(desktop) {}

    // Counts observeActivation calls; repeated starts must leave it at one per start after a stop.
    int activationRegistrations = 0;
    // Process ids in the order observers were asked for, so a test can tell a kept observer from a
    // recreated one.
    std::vector<ProcessId> observedProcesses;
    // Copies of every handler passed in, kept even after the watcher's subscriptions are gone.
    std::vector<std::function<void()>> handlers;

    std::optional<RunningApplication> frontmostApplication() override {
        return desktop_.frontmostApplication();
    }
    std::optional<RunningApplication> runningApplication(ProcessId pid) override {
        return desktop_.runningApplication(pid);
    }
    std::string ownBundleIdentifier() override { return desktop_.ownBundleIdentifier(); }
    ProcessId ownProcessId() override { return desktop_.ownProcessId(); }
    // The handler is copied before it is moved to the desktop, so the test can still call it after
    // the watcher has been destroyed.
    std::unique_ptr<Subscription> observeActivation(std::function<void()> handler) override {
        ++activationRegistrations;
        handlers.push_back(handler);
        return desktop_.observeActivation(std::move(handler));
    }
    std::unique_ptr<Subscription> observe(ProcessId pid, std::function<void()> handler) override {
        observedProcesses.push_back(pid);
        handlers.push_back(handler);
        return desktop_.observe(pid, std::move(handler));
    }

private:
    sim::SimDesktop& desktop_;
};

class AXFocusWatcherTest : public ::testing::Test {
protected:
    // onChange only counts; each application's window gets one element for focus to move into.
    AXFocusWatcherTest() {
        watcher->onChange = [this] { ++changes; };
        mailField = mail.window()->add(sim::ElementSpec{.title = "Email"});
        notesField = notes.window()->add(sim::ElementSpec{.title = "Title"});
    }

    // Delivers what the platform has queued and answers how many changes reached `onChange`.
    int deliver() {
        // Resets the count first, so each call reports only the changes from this run of due
        // notifications.
        changes = 0;
        desktop.scheduler().runDue();
        return changes;
    }

    sim::SimDesktop desktop;
    RecordingPlatform platform{desktop};
    sim::SimApplication& mail =
        desktop.addApplication({101, std::string("Mail"), std::string("com.example.mail")});
    sim::SimApplication& notes =
        desktop.addApplication({202, std::string("Notes"), std::string("com.example.notes")});
    std::shared_ptr<sim::SimElement> mailField;
    std::shared_ptr<sim::SimElement> notesField;
    // Held by pointer so tests can destroy the watcher, either directly or from inside onChange;
    // the recording platform serves as both of its platform roles.
    std::unique_ptr<AXFocusWatcher> watcher =
        std::make_unique<AXFocusWatcher>(desktop, platform, platform);
    int changes = 0;
};

TEST_F(AXFocusWatcherTest, StartObservesTheFrontmostApplication) {
    desktop.activate(mail);
    // Running the queue first settles the activation, so the watcher starts with Mail already in
    // front.
    desktop.scheduler().runDue();

    watcher->start();

    EXPECT_TRUE(watcher->isStarted());
    EXPECT_TRUE(watcher->isObserving());
    EXPECT_EQ(watcher->observedPID(), 101);
    EXPECT_EQ(watcher->observedApplication(), Element(mail.element()));
    EXPECT_EQ(desktop.focusObserverCount(), 1);
    EXPECT_EQ(platform.activationRegistrations, 1);
}

// Each case starts from Mail in front and a drained queue; starting an already started watcher
// registers nothing new, and every case must leave exactly one focus observer.
TEST_F(AXFocusWatcherTest, ReportsChangesOfTheFrontmostApplication) {
    const struct {
        const char* name;
        std::function<void()> action;
        int changes;
        ProcessId observed;
    } cases[] = {
        {"focus moves within it", [this] { desktop.focus(mailField); }, 1, 101},
        {"its layout changes", [this] { desktop.notifyLayoutChanged(mail); }, 1, 101},
        {"another application's layout changes", [this] { desktop.notifyLayoutChanged(notes); }, 0,
         101},
        {"another application comes to the front", [this] { desktop.activate(notes); }, 1, 202},
        {"focus moves into another application", [this] { desktop.focus(notesField); }, 1, 202},
        {"the front application is activated again", [this] { desktop.activate(mail); }, 0, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.activate(mail);
        watcher->start();
        deliver();
        ASSERT_EQ(watcher->observedPID(), 101);

        c.action();

        EXPECT_EQ(deliver(), c.changes);
        EXPECT_EQ(watcher->observedPID(), c.observed);
        EXPECT_EQ(desktop.focusObserverCount(), 1);
    }
}

TEST_F(AXFocusWatcherTest, FollowsTheFrontmostApplicationWithOneObserver) {
    desktop.activate(mail);
    watcher->start();

    desktop.activate(notes);
    EXPECT_EQ(deliver(), 1);
    EXPECT_EQ(watcher->observedPID(), 202);
    EXPECT_EQ(watcher->observedApplication(), Element(notes.element()));
    EXPECT_EQ(desktop.focusObserverCount(), 1);

    desktop.notifyLayoutChanged(mail);
    EXPECT_EQ(deliver(), 0) << "the previous application is no longer observed";
    desktop.notifyLayoutChanged(notes);
    EXPECT_EQ(deliver(), 1);
    // One observer was created per application followed, first Mail (101) then Notes (202).
    EXPECT_EQ(platform.observedProcesses, (std::vector<ProcessId>{101, 202}));
}

TEST_F(AXFocusWatcherTest, RefreshCatchesASwitchWithoutNotificationAndKeepsACurrentObserver) {
    desktop.activate(mail);
    watcher->start();
    watcher->refreshRegistration();
    // Refreshing while the same process is in front keeps its observer instead of creating
    // another.
    EXPECT_EQ(platform.observedProcesses, (std::vector<ProcessId>{101}))
        << "same process: the observer stays";

    desktop.activate(notes); // its activation notification is never delivered
    // The activation is never delivered, yet the refresh finds Notes in front and moves the single
    // observer there.
    watcher->refreshRegistration();

    EXPECT_EQ(watcher->observedPID(), 202);
    EXPECT_EQ(platform.observedProcesses, (std::vector<ProcessId>{101, 202}));
    EXPECT_EQ(desktop.focusObserverCount(), 1);
}

TEST_F(AXFocusWatcherTest, FailedObserverCreationLeavesItStartedWithoutObserver) {
    desktop.activate(mail);
    watcher->start();
    // From here on the desktop refuses to create observers.
    desktop.observerCreationFails = true;

    desktop.activate(notes);
    EXPECT_EQ(deliver(), 1) << "activation is still reported";
    EXPECT_TRUE(watcher->isStarted());
    EXPECT_FALSE(watcher->isObserving());
    EXPECT_EQ(watcher->observedPID(), 0);
    EXPECT_EQ(watcher->observedApplication(), nullptr);
    // The watcher stays started but drops its old observer and resets the pid to 0 and the
    // application to null.
    EXPECT_EQ(desktop.focusObserverCount(), 0) << "the old observer is gone too";

    desktop.observerCreationFails = false;
    // With creation working again the refresh catches up to Notes, and focus changes there are
    // reported.
    watcher->refreshRegistration();
    EXPECT_EQ(watcher->observedPID(), 202);
    desktop.focus(notesField);
    EXPECT_EQ(deliver(), 1);
}

TEST_F(AXFocusWatcherTest, RegistersNothingWithoutPermissionFrontmostApplicationOrStart) {
    const struct {
        const char* name;
        bool started;
        bool trusted;
        bool frontmost;
    } cases[] = {
        {"not started", false, true, true},
        {"not trusted", true, false, true},
        {"nothing in front", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desktop per case serves as all three of the watcher's platform roles, and trust
        // and the front application are set before it is built.
        sim::SimDesktop fresh;
        auto& app = fresh.addApplication({101, std::string("Mail"), std::nullopt});
        fresh.trusted = c.trusted;
        if (c.frontmost) {
            fresh.activate(app);
        }
        AXFocusWatcher scoped(fresh, fresh, fresh);
        if (c.started) {
            scoped.start();
        } else {
            // For the unstarted case, refreshRegistration is called alone to show that it never
            // registers by itself.
            scoped.refreshRegistration();
        }
        EXPECT_EQ(scoped.isStarted(), c.started);
        EXPECT_FALSE(scoped.isObserving());
        EXPECT_EQ(scoped.observedPID(), 0);
        EXPECT_EQ(fresh.focusObserverCount(), 0);

        fresh.trusted = true;
        fresh.activate(app);
        // Once trust and a front application exist, the next refresh registers for a started
        // watcher only.
        scoped.refreshRegistration();
        EXPECT_EQ(scoped.observedPID(), c.started ? 101 : 0) << "the next refresh retries";
    }
}

TEST_F(AXFocusWatcherTest, StartingTwiceRegistersForActivationOnce) {
    desktop.activate(mail);
    watcher->start();
    // The second start is a no-op: one activation registration and one observed process.
    watcher->start();
    EXPECT_EQ(platform.activationRegistrations, 1);
    EXPECT_EQ(platform.observedProcesses.size(), 1u);

    desktop.activate(notes);
    EXPECT_EQ(deliver(), 1);
}

TEST_F(AXFocusWatcherTest, StopClearsEverythingAndStartResumes) {
    desktop.activate(mail);
    watcher->start();
    // This focus change is queued but not delivered before stop, and it must not reach onChange
    // afterwards.
    desktop.focus(mailField); // queued before the stop

    watcher->stop();

    EXPECT_FALSE(watcher->isStarted());
    EXPECT_FALSE(watcher->isObserving());
    EXPECT_EQ(watcher->observedPID(), 0);
    EXPECT_EQ(watcher->observedApplication(), nullptr);
    EXPECT_EQ(desktop.focusObserverCount(), 0);
    EXPECT_EQ(deliver(), 0);
    desktop.activate(notes);
    EXPECT_EQ(deliver(), 0);
    // A refresh while stopped does not bring observation back.
    watcher->refreshRegistration();
    EXPECT_FALSE(watcher->isObserving());

    // Starting again registers for activation a second time and observes whichever application is
    // in front, here Notes.
    watcher->start();
    EXPECT_EQ(watcher->observedPID(), 202);
    EXPECT_EQ(platform.activationRegistrations, 2);
    desktop.activate(mail);
    EXPECT_EQ(deliver(), 1);
    EXPECT_EQ(watcher->observedPID(), 101);
}

TEST_F(AXFocusWatcherTest, NotificationsAfterDestructionAreIgnored) {
    desktop.activate(mail);
    watcher->start();
    desktop.focus(mailField);
    desktop.activate(notes);
    // One activation handler and one observer handler for Mail are recorded.
    ASSERT_EQ(platform.handlers.size(), 2u);

    watcher.reset();

    EXPECT_EQ(desktop.focusObserverCount(), 0);
    EXPECT_EQ(deliver(), 0);
    // Handlers a platform had already queued when the watcher went away.
    for (const auto& handler : platform.handlers) {
        handler();
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(AXFocusWatcherTest, OnChangeMayEndTheWatchersLife) {
    desktop.activate(mail);
    watcher->start();
    // The watcher is destroyed from inside its own callback; delivery must not touch it
    // afterwards, and its observer is removed.
    watcher->onChange = [this] {
        ++changes;
        watcher.reset();
    };

    desktop.activate(notes);

    EXPECT_EQ(deliver(), 1);
    EXPECT_EQ(watcher, nullptr);
    EXPECT_EQ(desktop.focusObserverCount(), 0);
}

} // namespace
} // namespace penwright
