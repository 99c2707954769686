/*
 * Checks that InstanceLock::acquire on one data folder succeeds once and refuses a second holder
 * with a fixed message. It also checks that moving the holder keeps the lock, and that the lock is
 * free again once the moved holder is destroyed at the end of the inner block.
 */
#include "app/InstanceLock.hpp"

#include "StoreTestSupport.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

TEST(InstanceLock, SecondInstanceIsRefusedUntilTheFirstEnds) {
    store_test::TempDir dir;
    const auto folder = dir / "Penwright";
    {
        auto first = InstanceLock::acquire(folder);
        ASSERT_TRUE(first) << first.error();
        const auto second = InstanceLock::acquire(folder);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), "Penwright is already running for this data folder.");

        InstanceLock moved = std::move(first).value();
        EXPECT_FALSE(InstanceLock::acquire(folder)) << "moving keeps the lock";
    }
    EXPECT_TRUE(InstanceLock::acquire(folder));
}

} // namespace
} // namespace penwright
