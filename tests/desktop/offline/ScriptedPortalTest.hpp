#pragma once

#include "desktop/offline/FakeSessionServices.hpp"
#include "desktop/offline/ScriptedService.hpp"
#include "platform/linux/GlibScheduler.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace penwright::linux_platform::fake {

// A portal client against a scripted portal on a private session bus: the bus, our own
// connection to it, the main loop, and the portal once a test started it.
class ScriptedPortalTest : public testing::Test {
protected:
    static constexpr double waitSeconds = 10.0;

    void SetUp() override {
        if (!bus.isUp()) {
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
        }
        client = bus.connect();
        ASSERT_TRUE(client);
    }
    // After the test's own client is gone: the portal goes, and the calls it cancelled finish.
    void stopPortal() {
        portal.reset();
        scheduler.runUntil([] { return false; }, 0.05);
    }

    bool waitForLine(const std::string& line) {
        return scheduler.runUntil([&] { return portal->printed(line); }, waitSeconds);
    }

    PrivateBus bus;
    ConnectionPtr client;
    GlibScheduler scheduler;
    std::unique_ptr<ScriptedService> portal;
};

} // namespace penwright::linux_platform::fake
