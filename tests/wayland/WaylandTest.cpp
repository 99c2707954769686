/*
 * Implements the shared fixture: SetUp skips unless PENWRIGHT_TEST_WAYLAND is set, then builds a
 * GlibScheduler and opens a WaylandConnection on that scheduler's context. runUntil, finish and
 * run all drive that same scheduler's loop, so they are only usable after SetUp got past both
 * steps.
 */
#include "wayland/WaylandTest.hpp"

#include <cstdlib>

namespace penwright::wayland_test {

void WaylandTest::SetUp() {
    // Only whether the variable exists matters; any value, even an empty one, lets the tests run.
    if (std::getenv("PENWRIGHT_TEST_WAYLAND") == nullptr) {
        GTEST_SKIP() << "needs the headless sway of tests/wayland/session.sh";
    }
    scheduler = std::make_unique<linux_platform::GlibScheduler>();
    // The scheduler is made first because the connection is opened on its context.
    connection = linux_platform::WaylandConnection::open(scheduler->context());
    ASSERT_TRUE(connection) << "no Wayland compositor answered";
}

bool WaylandTest::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    // Wakes the loop so that conditions that raise no event of ours are seen too.
    const auto ticker = scheduler->scheduleRepeating(0.02, [] {});
    const bool reached = scheduler->runUntil(done, timeoutSeconds);
    // Cancelled whether or not the condition was reached, so no ticker outlives the wait.
    scheduler->cancel(ticker);
    return reached;
}

int WaylandTest::finish(ChildProcess& program, double timeoutSeconds) {
    runUntil([&] { return program.finished(); }, timeoutSeconds);
    return program.exitCode();
}

std::pair<int, std::string> WaylandTest::run(const std::vector<std::string>& argv) {
    ChildProcess program(argv, {}, true);
    const int status = finish(program);
    return {status, program.output()};
}

} // namespace penwright::wayland_test
