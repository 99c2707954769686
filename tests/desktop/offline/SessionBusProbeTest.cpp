/*
 * Tests probeSessionBus, which reports the portal interface versions a bus offers, whether the
 * portal failed to answer in time, and whether the accessibility launcher's name is present. Each
 * case starts a scripted portal in a named mode, optionally owning the launcher name, on a fresh
 * private bus, then compares the returned SessionBusOffers field by field.
 */
#include "platform/linux/SessionBusProbe.hpp"

#include "desktop/offline/FakeSessionServices.hpp"
#include "desktop/offline/ScriptedService.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright::linux_platform {
namespace {

// The scripted portal (scripted_portal.py) on the test's private bus.
fake::ScriptedService scriptedPortal(const std::string& address, const char* mode, bool launcher) {
    // The mode chooses what the script offers; "--launcher" also makes it claim the launcher's
    // name.
    std::vector<std::string> arguments{PENWRIGHT_SCRIPTED_PORTAL, mode};
    if (launcher) {
        arguments.emplace_back("--launcher");
    }
    // Returned by value although copying is deleted, which works through C++17's guaranteed copy
    // elision.
    return fake::ScriptedService(address, arguments);
}

// A private bus of its own for each case: a name the last script owned is never still there.
class SessionBusProbeTest : public testing::Test {
protected:
    void SetUp() override { startBus(); }
    // The client goes before the bus it is connected to; called at the start of every loop case,
    // this gives each mode an empty bus.
    void startBus() {
        client.reset();
        bus.reset();
        bus = std::make_unique<fake::PrivateBus>();
        if (!bus->isUp()) {
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
        }
        client = bus->connect();
        ASSERT_TRUE(client);
    }
    SessionBusOffers probe(bool askPortal = true) {
        return probeSessionBus(client.get(), askPortal, timeout);
    }

    // Long enough for a loaded machine to answer; the silent portal's case waits it out.
    static constexpr std::chrono::milliseconds timeout{1500};
    std::unique_ptr<fake::PrivateBus> bus;
    fake::ConnectionPtr client;
};

struct PortalCase {
    const char* mode;
    bool launcher;
    std::optional<std::uint32_t> globalShortcuts;
    std::optional<std::uint32_t> remoteDesktop;
    bool timedOut;
};

TEST_F(SessionBusProbeTest, ReadsWhatTheScriptedPortalOffers) {
    // "silent" never answers, so its case waits out the full 1500 ms and expects portalTimedOut
    // with both versions empty.
    const PortalCase cases[] = {
        {"shortcuts", true, 1, std::nullopt, false},
        {"both", false, 1, 2, false},
        {"nothing", false, std::nullopt, std::nullopt, false},
        {"silent", true, std::nullopt, std::nullopt, true},
    };
    for (const PortalCase& c : cases) {
        SCOPED_TRACE(c.mode);
        startBus();
        const auto portal = scriptedPortal(bus->address(), c.mode, c.launcher);
        ASSERT_TRUE(portal.ready());
        const SessionBusOffers offers = probe();
        EXPECT_EQ(offers.globalShortcutsPortal, c.globalShortcuts);
        EXPECT_EQ(offers.remoteDesktopPortal, c.remoteDesktop);
        EXPECT_EQ(offers.portalTimedOut, c.timedOut);
        // accessibilityBus depends only on the launcher flag, even in the silent case.
        EXPECT_EQ(offers.accessibilityBus, c.launcher)
            << "the launcher's name is looked up even while the portal keeps quiet";
    }
}

TEST_F(SessionBusProbeTest, NoPortalOnTheBusOffersNothingWithoutWaiting) {
    const SessionBusOffers offers = probe();
    EXPECT_FALSE(offers.globalShortcutsPortal.has_value());
    EXPECT_FALSE(offers.remoteDesktopPortal.has_value());
    EXPECT_FALSE(offers.portalTimedOut) << "an unknown name is refused, not waited for";
    EXPECT_FALSE(offers.accessibilityBus);
}

TEST_F(SessionBusProbeTest, OnX11ThePortalIsNotAsked) {
    const auto portal = scriptedPortal(bus->address(), "both", true);
    ASSERT_TRUE(portal.ready());
    // probe(false) is the X11 path: both versions stay empty although the script offers them,
    // while the launcher lookup still happens.
    const SessionBusOffers offers = probe(false);
    EXPECT_FALSE(offers.globalShortcutsPortal.has_value());
    EXPECT_FALSE(offers.remoteDesktopPortal.has_value());
    EXPECT_TRUE(offers.accessibilityBus);
}

TEST(SessionBusProbe, WithoutABusNothingIsOffered) {
    // A null connection makes every field empty or false.
    const SessionBusOffers offers = probeSessionBus(nullptr, true, std::chrono::milliseconds(100));
    EXPECT_FALSE(offers.globalShortcutsPortal || offers.remoteDesktopPortal ||
                 offers.accessibilityBus || offers.portalTimedOut);
}

} // namespace
} // namespace penwright::linux_platform
