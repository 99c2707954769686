#include "platform/linux/PortalHotKey.hpp"

#include "desktop/offline/ScriptedPortalTest.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright::linux_platform {
namespace {

constexpr const char* appId = "com.penwright.app";

// The shortcut against the scripted GlobalShortcuts portal on a private session bus.
class PortalHotKeyTest : public fake::ScriptedPortalTest {
protected:
    void TearDown() override {
        hotKey.reset();
        stopPortal();
    }

    void start(const char* mode) {
        portal = std::make_unique<fake::ScriptedService>(
            bus.address(), std::vector<std::string>{PENWRIGHT_SCRIPTED_SHORTCUTS_PORTAL, mode});
        ASSERT_TRUE(portal->ready());
        hotKey = std::make_unique<PortalHotKey>(client.get(), scheduler, appId);
        hotKey->observeSettlement(
            [this](HotKeyRegistering::Result result) { settlements.push_back(result); });
    }

    // Registers and waits for the desktop's answer.
    HotKeyRegistering::Result registerAndWait() {
        const std::size_t before = settlements.size();
        const auto result = hotKey->registerHotKey([this] { ++presses; });
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, HotKeyRegistering::pendingStatus) << "the portal answers later";
        if (!scheduler.runUntil([&] { return settlements.size() > before; }, waitSeconds)) {
            ADD_FAILURE() << "the portal's answer never settled the registration";
            return {};
        }
        return settlements.back();
    }

    // Sends a command and waits until the script handled it.
    void tell(const std::string& command) {
        const std::string done = "done " + command.substr(0, command.find(' '));
        const std::size_t seen = portal->lines().size();
        portal->send(command);
        ASSERT_TRUE(scheduler.runUntil(
            [&] {
                for (std::size_t i = seen; i < portal->lines().size(); ++i) {
                    if (portal->lines()[i] == done) {
                        return true;
                    }
                }
                return false;
            },
            waitSeconds));
    }

    int count(const std::string& line) const {
        return static_cast<int>(std::count(portal->lines().begin(), portal->lines().end(), line));
    }

    std::unique_ptr<PortalHotKey> hotKey;
    std::vector<HotKeyRegistering::Result> settlements;
    int presses = 0;
};

TEST_F(PortalHotKeyTest, BindsSuperShiftVAndHearsOnlyItsOwnActivations) {
    start("accept");
    const auto result = registerAndWait();
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.error.has_value());
    const std::vector<std::string> expected{std::string("register ") + appId, "create",
                                            "offer smart-paste LOGO+SHIFT+v",
                                            "bind smart-paste LOGO+SHIFT+v Open Smart Paste"};
    EXPECT_EQ(portal->lines(), expected) << "the application id goes first, then one session";
    EXPECT_EQ(hotKey->triggerDescription(), "Super+Shift+V");

    // Another session's activation and another shortcut's are not ours; the signals arrive in
    // order, so once ours was handled the others were too. Each command is told on its own: a
    // command's acknowledgement must not be taken for another's.
    tell("activate-elsewhere smart-paste");
    tell("activate something-else");
    tell("activate smart-paste");
    ASSERT_TRUE(scheduler.runUntil([&] { return presses > 0; }, waitSeconds));
    scheduler.runPending();
    EXPECT_EQ(presses, 1);

    // Registering again while bound replaces the handler without asking the desktop again.
    int replaced = 0;
    const auto again = hotKey->registerHotKey([&replaced] { ++replaced; });
    EXPECT_TRUE(again.success);
    tell("activate smart-paste");
    ASSERT_TRUE(scheduler.runUntil([&] { return replaced > 0; }, waitSeconds));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(portal->lines().size(), expected.size() + 4) << "no new request, only the commands";
}

struct Refusal {
    const char* mode;
    std::int32_t status;
    bool closesSession; // a session was made and must not be left open
};

TEST_F(PortalHotKeyTest, EveryRefusalSettlesAsAFailureAndLeavesNothingBound) {
    const Refusal refusals[] = {
        {"decline", HotKeyRegistering::declinedStatus, true},
        {"leave-out", HotKeyRegistering::declinedStatus, true},
        {"refuse", HotKeyRegistering::unavailableStatus, false},
        {"error", HotKeyRegistering::unavailableStatus, false},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.mode);
        hotKey.reset();
        portal.reset();
        settlements.clear();
        start(refusal.mode);
        const auto result = registerAndWait();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, refusal.status);
        if (refusal.closesSession) {
            EXPECT_TRUE(waitForLine("close")) << "the session of a refused binding is closed";
        }
        tell("activate smart-paste");
        scheduler.runUntil([] { return false; }, 0.05);
        EXPECT_EQ(presses, 0);
    }
}

TEST_F(PortalHotKeyTest, ADesktopThatBindsWhatTheSessionOffersIsNotAskedToBindAgain) {
    // KDE Plasma 5.27: only the shortcuts of CreateSession's options are bound, and its
    // BindShortcuts opens the desktop's settings instead.
    start("kde");
    const auto result = registerAndWait();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(hotKey->triggerDescription(), "Super+Shift+V");
    const std::vector<std::string> expected{std::string("register ") + appId, "create",
                                            "offer smart-paste LOGO+SHIFT+v"};
    EXPECT_EQ(portal->lines(), expected);
    tell("activate smart-paste");
    EXPECT_TRUE(scheduler.runUntil([&] { return presses > 0; }, waitSeconds));
}

TEST_F(PortalHotKeyTest, APortalWithoutTheApplicationRegistryStillBinds) {
    start("no-registry");
    EXPECT_TRUE(registerAndWait().success);
    tell("activate smart-paste");
    EXPECT_TRUE(scheduler.runUntil([&] { return presses > 0; }, waitSeconds));
}

TEST_F(PortalHotKeyTest, TheDesktopClosingTheSessionWithdrawsTheShortcut) {
    start("accept");
    ASSERT_TRUE(registerAndWait().success);
    tell("close");
    ASSERT_TRUE(scheduler.runUntil([&] { return settlements.size() == 2; }, waitSeconds));
    EXPECT_FALSE(settlements.back().success);
    EXPECT_EQ(settlements.back().error, HotKeyRegistering::declinedStatus);
    EXPECT_FALSE(portal->printed("close")) << "a closed session is not closed again";

    // Registering again asks for a new session; the application id was given once.
    EXPECT_TRUE(registerAndWait().success);
    int creates = 0;
    int registers = 0;
    for (const std::string& line : portal->lines()) {
        creates += line == "create" ? 1 : 0;
        registers += line.starts_with("register ") ? 1 : 0;
    }
    EXPECT_EQ(creates, 2);
    EXPECT_EQ(registers, 1);
}

TEST_F(PortalHotKeyTest, UnregisteringClosesTheSessionAndDropsAnAnswerStillToCome) {
    start("accept");
    ASSERT_TRUE(registerAndWait().success);
    hotKey->unregisterHotKey();
    EXPECT_TRUE(waitForLine("close"));
    tell("activate smart-paste");
    scheduler.runUntil([] { return false; }, 0.05);
    EXPECT_EQ(presses, 0);

    // Given up before the desktop answered: no answer is told, and the session being made is
    // closed all the same.
    settlements.clear();
    const auto pending = hotKey->registerHotKey([this] { ++presses; });
    EXPECT_EQ(pending.error, HotKeyRegistering::pendingStatus);
    hotKey->unregisterHotKey();
    EXPECT_TRUE(scheduler.runUntil([&] { return count("close") == 2; }, waitSeconds))
        << testing::PrintToString(portal->lines());
    scheduler.runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(settlements.empty());

    // And a shortcut dropped with a request under way cleans up after itself.
    (void)hotKey->registerHotKey([this] { ++presses; });
    hotKey.reset();
    scheduler.runUntil([] { return false; }, 0.2);
}

TEST(PortalHotKey, WithoutABusNothingIsRegistered) {
    GlibScheduler scheduler;
    PortalHotKey hotKey(nullptr, scheduler, appId);
    const auto result = hotKey.registerHotKey([] {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, HotKeyRegistering::unavailableStatus);
}

} // namespace
} // namespace penwright::linux_platform
