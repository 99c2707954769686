/*
 * Tests the keyboard that gets key access through a desktop's RemoteDesktop portal, against a
 * script that plays the portal on a private bus. start spawns the script in a given mode and
 * version, checks the version it offers, then builds the keyboard and counts its access
 * notifications. askAndWait requests access and runs the loop until the request is settled. The
 * script prints what reaches it, and the tests read those lines through printed and keyLines.
 */
#include "platform/linux/PortalRemoteDesktop.hpp"

#include "desktop/offline/ScriptedPortalTest.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright::linux_platform {
namespace {

// The portal keyboard against the scripted RemoteDesktop portal on a private session bus.
class PortalRemoteDesktopTest : public fake::ScriptedPortalTest {
protected:
    // The subscription goes before the keyboard it observes, and both go before stopPortal removes
    // the script and lets cancelled calls finish on the loop.
    void TearDown() override {
        subscription.reset();
        keyboard.reset();
        stopPortal();
    }

    // Everything from a previous start is dropped first, in dependency order, so a test may call
    // start again, as the refusal loop does.
    void start(const char* mode, int version) {
        subscription.reset();
        keyboard.reset();
        portal.reset();
        portal = std::make_unique<fake::ScriptedService>(
            bus.address(), std::vector<std::string>{PENWRIGHT_SCRIPTED_REMOTE_DESKTOP_PORTAL, mode,
                                                    std::to_string(version)});
        // ready() holds only once the script printed "ready", so the version query below finds its
        // names on the bus.
        ASSERT_TRUE(portal->ready());
        const auto offered =
            PortalRemoteDesktop::offeredVersion(client.get(), std::chrono::milliseconds(2000));
        // On failure ASSERT returns from start, so *offered below is never read while empty;
        // start("allow", 2) expects exactly 2.
        ASSERT_EQ(offered, std::optional<std::uint32_t>(version));
        keyboard = std::make_unique<PortalRemoteDesktop>(client.get(), scheduler, *offered);
        changes = 0;
        subscription = keyboard->observeAccess([this] { ++changes; });
    }

    // Asks and waits until the desktop answered.
    KeyboardAccess askAndWait(std::optional<std::string> token = std::nullopt) {
        // The state must become requesting inside the call, before the loop turns; the wait then
        // ends on whatever answer follows.
        keyboard->requestAccess(std::move(token));
        EXPECT_EQ(keyboard->access(), KeyboardAccess::requesting);
        scheduler.runUntil([&] { return keyboard->access() != KeyboardAccess::requesting; },
                           waitSeconds);
        // Work queued on the loop along with the final state change has run after this, so the
        // caller sees an up-to-date changes.
        scheduler.runPending();
        return keyboard->access();
    }

    // Keeps only lines that start with "key ", the key events, in the order the portal received
    // them.
    std::vector<std::string> keyLines() const {
        std::vector<std::string> keys;
        std::copy_if(portal->lines().begin(), portal->lines().end(), std::back_inserter(keys),
                     [](const std::string& line) { return line.starts_with("key "); });
        return keys;
    }

    std::unique_ptr<PortalRemoteDesktop> keyboard;
    std::unique_ptr<Subscription> subscription;
    int changes = 0;
};

TEST_F(PortalRemoteDesktopTest, AnAllowedSessionTypesControlVAfterTheLostFirstKey) {
    start("allow", 1);
    EXPECT_FALSE(keyboard->postPasteShortcut()) << "no key before the desktop allows it";
    ASSERT_EQ(askAndWait(), KeyboardAccess::granted);
    EXPECT_GE(changes, 1) << "observers hear the grant";
    // Version 1 keeps no grant: nothing about persisting is sent, no token comes back.
    EXPECT_TRUE(portal->printed("select 1 - -")) << testing::PrintToString(portal->lines());
    EXPECT_FALSE(keyboard->restoreToken());

    ASSERT_TRUE(keyboard->postPasteShortcut());
    // Six lines, one press and one release for each of three keys, with each event sent only after
    // the previous one was answered.
    ASSERT_TRUE(scheduler.runUntil([&] { return keyLines().size() == 6; }, waitSeconds));
    // Shift first (the compositor makes the device on it), then Control+v pressed and released.
    const std::vector<std::string> expected{"key ffe1 1", "key ffe1 0", "key ffe3 1",
                                            "key 76 1",   "key 76 0",   "key ffe3 0"};
    EXPECT_EQ(keyLines(), expected);
    // Each event waits for the answer to the one before: sent together, the portal's threads
    // could hand them on out of order.
    EXPECT_FALSE(portal->printed("overlap"));
    ASSERT_TRUE(keyboard->postClearShortcut());
    ASSERT_TRUE(scheduler.runUntil([&] { return keyLines().size() == 12; }, waitSeconds));
    EXPECT_FALSE(portal->printed("overlap"));

    // Asking again while allowed starts no second session.
    keyboard->requestAccess(std::nullopt);
    // The predicate never holds, so this is a fixed 0.1 s turn of the loop that gives a stray
    // second create time to appear.
    scheduler.runUntil([] { return false; }, 0.1);
    EXPECT_EQ(std::count(portal->lines().begin(), portal->lines().end(), "create"), 1);
}

TEST_F(PortalRemoteDesktopTest, APortalThatKeepsGrantsGetsTheTokenBackAndGivesTheNextOne) {
    start("allow", 2);
    ASSERT_EQ(askAndWait(), KeyboardAccess::granted);
    EXPECT_TRUE(portal->printed("select 1 2 -")) << testing::PrintToString(portal->lines());
    EXPECT_EQ(keyboard->restoreToken(), std::optional<std::string>("token-1"));

    // The next start of the program: a new session handing the kept token back.
    keyboard->close();
    // Closing returns access to notRequested, so the same object can ask again with the kept
    // token, and the portal answers with token-2.
    EXPECT_TRUE(waitForLine("close"));
    EXPECT_EQ(keyboard->access(), KeyboardAccess::notRequested);
    ASSERT_EQ(askAndWait("token-1"), KeyboardAccess::granted);
    EXPECT_TRUE(portal->printed("select 1 2 token-1")) << testing::PrintToString(portal->lines());
    EXPECT_EQ(keyboard->restoreToken(), std::optional<std::string>("token-2"));
}

TEST_F(PortalRemoteDesktopTest, APortalStillStartingWhenLookedAtIsAskedItsVersionWhenNeeded) {
    start("allow", 2);
    // As made for a portal that let the first question time out.
    subscription.reset();
    // unknownVersion makes the keyboard ask for the version itself; only version 2 produces the
    // "select 1 2 -" line checked below.
    keyboard = std::make_unique<PortalRemoteDesktop>(client.get(), scheduler,
                                                     PortalRemoteDesktop::unknownVersion);
    ASSERT_EQ(askAndWait(), KeyboardAccess::granted);
    EXPECT_TRUE(portal->printed("select 1 2 -")) << "the version learnt decides the options";
    EXPECT_EQ(keyboard->restoreToken(), std::optional<std::string>("token-1"));
}

TEST_F(PortalRemoteDesktopTest, EveryRefusalLeavesNoKeyboardAndNoSessionOpen) {
    // sessionMade says whether the script opens a session before refusing; "refuse" has none, so
    // no close is awaited for it.
    const struct {
        const char* mode;
        bool sessionMade;
    } refusals[] = {{"decline", true}, {"screen-only", true}, {"refuse", false}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.mode);
        start(refusal.mode, 1);
        EXPECT_EQ(askAndWait(), KeyboardAccess::refused);
        EXPECT_FALSE(keyboard->postPasteShortcut());
        EXPECT_FALSE(keyboard->postClearShortcut());
        if (refusal.sessionMade) {
            EXPECT_TRUE(waitForLine("close")) << "a refused session is closed";
        }
        EXPECT_TRUE(keyLines().empty());
    }
}

TEST_F(PortalRemoteDesktopTest, TheDesktopEndingTheSessionWithdrawsTheKeyboardUntilAskedAgain) {
    start("allow", 1);
    ASSERT_EQ(askAndWait(), KeyboardAccess::granted);
    const int before = changes;
    // Lines printed up to here are skipped below, so only what follows the desktop-side close is
    // searched for a second close.
    const std::size_t seen = portal->lines().size();
    portal->send("close");
    ASSERT_TRUE(scheduler.runUntil([&] { return keyboard->access() == KeyboardAccess::refused; },
                                   waitSeconds));
    scheduler.runPending();
    EXPECT_GT(changes, before);
    EXPECT_FALSE(keyboard->postPasteShortcut());
    scheduler.runUntil([] { return false; }, 0.1);
    for (std::size_t i = seen; i < portal->lines().size(); ++i) {
        EXPECT_NE(portal->lines()[i], "close") << "a closed session is not closed again";
    }
    // Asked again, a new session.
    EXPECT_EQ(askAndWait(), KeyboardAccess::granted);
    EXPECT_EQ(std::count(portal->lines().begin(), portal->lines().end(), "create"), 2);
}

TEST(PortalRemoteDesktop, WithoutABusNothingIsOfferedOrTyped) {
    GlibScheduler scheduler;
    EXPECT_FALSE(PortalRemoteDesktop::offeredVersion(nullptr, std::chrono::milliseconds(100)));
    // With a null connection, requestAccess settles on refused inside the call, without the loop
    // running.
    PortalRemoteDesktop keyboard(nullptr, scheduler, 1);
    keyboard.requestAccess(std::nullopt);
    EXPECT_EQ(keyboard.access(), KeyboardAccess::refused);
    EXPECT_FALSE(keyboard.postPasteShortcut());
}

} // namespace
} // namespace penwright::linux_platform
