#include "platform/linux/SessionBusProbe.hpp"

#include "desktop/offline/FakeSessionServices.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace penwright::linux_platform {
namespace {

// The scripted portal (scripted_portal.py) on the test's private bus, ready once it printed so.
class ScriptedPortal {
public:
    ScriptedPortal(const std::string& address, const char* mode, bool launcher) {
        GSubprocessLauncher* starter = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
        g_subprocess_launcher_setenv(starter, "DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
        const char* argv[] = {PENWRIGHT_SCRIPTED_PORTAL, mode, launcher ? "--launcher" : nullptr,
                              nullptr};
        process_ = g_subprocess_launcher_spawnv(starter, argv, nullptr);
        g_object_unref(starter);
        if (process_ == nullptr) {
            return;
        }
        // Blocks until the script owns its names or ends.
        GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
        gchar* line = g_data_input_stream_read_line_utf8(lines, nullptr, nullptr, nullptr);
        ready_ = line != nullptr && std::string(line) == "ready";
        g_free(line);
        g_object_unref(lines);
    }
    ~ScriptedPortal() {
        if (process_ != nullptr) {
            g_subprocess_force_exit(process_);
            g_subprocess_wait(process_, nullptr, nullptr);
            g_object_unref(process_);
        }
    }
    ScriptedPortal(const ScriptedPortal&) = delete;
    ScriptedPortal& operator=(const ScriptedPortal&) = delete;

    bool ready() const { return ready_; }

private:
    GSubprocess* process_ = nullptr;
    bool ready_ = false;
};

// A private bus of its own for each case: a name the last script owned is never still there.
class SessionBusProbeTest : public testing::Test {
protected:
    void SetUp() override { startBus(); }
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
    const PortalCase cases[] = {
        {"shortcuts", true, 1, std::nullopt, false},
        {"both", false, 1, 2, false},
        {"nothing", false, std::nullopt, std::nullopt, false},
        {"silent", true, std::nullopt, std::nullopt, true},
    };
    for (const PortalCase& c : cases) {
        SCOPED_TRACE(c.mode);
        startBus();
        ScriptedPortal portal(bus->address(), c.mode, c.launcher);
        ASSERT_TRUE(portal.ready());
        const SessionBusOffers offers = probe();
        EXPECT_EQ(offers.globalShortcutsPortal, c.globalShortcuts);
        EXPECT_EQ(offers.remoteDesktopPortal, c.remoteDesktop);
        EXPECT_EQ(offers.portalTimedOut, c.timedOut);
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
    ScriptedPortal portal(bus->address(), "both", true);
    ASSERT_TRUE(portal.ready());
    const SessionBusOffers offers = probe(false);
    EXPECT_FALSE(offers.globalShortcutsPortal.has_value());
    EXPECT_FALSE(offers.remoteDesktopPortal.has_value());
    EXPECT_TRUE(offers.accessibilityBus);
}

TEST(SessionBusProbe, WithoutABusNothingIsOffered) {
    const SessionBusOffers offers = probeSessionBus(nullptr, true, std::chrono::milliseconds(100));
    EXPECT_FALSE(offers.globalShortcutsPortal || offers.remoteDesktopPortal ||
                 offers.accessibilityBus || offers.portalTimedOut);
}

} // namespace
} // namespace penwright::linux_platform
