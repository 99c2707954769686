#pragma once

#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/WaylandConnection.hpp"
#include "wayland/ChildProcess.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright::wayland_test {

// Base of the tests that need the headless sway of tests/wayland/session.sh: the main loop and
// a connection to the compositor. Every wait is bounded and waits on a condition.
class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs the main loop until `done` (checked at least every 20 ms) or the timeout.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // Runs the main loop (which may be serving the program) until the program ends; its exit
    // status, -1 when it did not end in time.
    int finish(ChildProcess& program, double timeoutSeconds = 10);
    // Runs another program to its end beside the main loop: its exit status and output.
    std::pair<int, std::string> run(const std::vector<std::string>& argv);

    std::unique_ptr<linux_platform::GlibScheduler> scheduler;
    std::unique_ptr<linux_platform::WaylandConnection> connection;
};

} // namespace penwright::wayland_test
