/*
 * Drives IdleRelease on a simulated scheduler whose clock moves only through advance(), with a
 * 60-second delay and a callback that counts releases. Uses opened by begin() and closed by end()
 * nest, and the countdown starts only when the last open use ends. A new use stops or restarts the
 * countdown, and exactly one release fires per idle spell, with none before the first use. An
 * end() with no matching begin() is ignored.
 */
#include "platform/IdleRelease.hpp"

#include "platform/sim/VirtualScheduler.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

class IdleReleaseTest : public testing::Test {
protected:
    // One use that ends at once, as a recognition completes.
    void use() {
        idle.begin();
        idle.end();
    }

    sim::VirtualScheduler scheduler;
    int releases = 0;
    // Declared after scheduler and releases, and members are built in declaration order, so both
    // already exist when the lambda and the scheduler are handed over.
    IdleRelease idle{scheduler, 60, [this] { ++releases; }};
};

TEST_F(IdleReleaseTest, ReleasesOnceAMinuteAfterTheLastUseEnded) {
    scheduler.advance(600);
    EXPECT_EQ(releases, 0) << "nothing to release before the first use";
    use();
    EXPECT_TRUE(idle.countingDown());
    // 59.9 s is just short of the minute, and the extra 0.2 s crosses it, so exactly one release
    // lands between the two checks.
    scheduler.advance(59.9);
    EXPECT_EQ(releases, 0);
    scheduler.advance(0.2);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(idle.countingDown());
    scheduler.advance(600);
    EXPECT_EQ(releases, 1) << "released once, not again while unused";

    use(); // loaded again on the next use, let go again a minute later
    scheduler.advance(60.1);
    EXPECT_EQ(releases, 2);
}

// Trace: the first use ends at 0 and the second at 50, which restarts the minute. At 100 nothing
// has fired yet, and the release comes by 110.1.
TEST_F(IdleReleaseTest, EveryUseRestartsTheCountdown) {
    use();
    scheduler.advance(50);
    use();
    scheduler.advance(50);
    EXPECT_EQ(releases, 0);
    scheduler.advance(10.1);
    EXPECT_EQ(releases, 1);
}

TEST_F(IdleReleaseTest, NeverReleasesWhileAUseIsInProgress) {
    idle.begin();
    idle.begin();
    scheduler.advance(600);
    idle.end();
    EXPECT_FALSE(idle.countingDown()) << "one use still in progress";
    scheduler.advance(600);
    EXPECT_EQ(releases, 0);
    idle.end();
    scheduler.advance(60.1);
    EXPECT_EQ(releases, 1);

    use();
    scheduler.advance(30);
    idle.begin(); // a use starting mid-countdown stops it
    scheduler.advance(600);
    EXPECT_EQ(releases, 1);
    idle.end();
    scheduler.advance(60.1);
    EXPECT_EQ(releases, 2);
}

TEST_F(IdleReleaseTest, AnEndWithoutItsBeginChangesNothing) {
    idle.end();
    EXPECT_FALSE(idle.countingDown());
    scheduler.advance(600);
    EXPECT_EQ(releases, 0);
}

} // namespace
} // namespace penwright
