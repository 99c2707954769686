/*
 * Checks WlrBackends::open against sway. With sway running, it must yield a pasteboard and a ready
 * virtual keyboard, each on its own connection. Pointed at a display that does not exist, it must
 * yield none of them and report the keyboard as not offered.
 */
#include "platform/linux/WlrBackends.hpp"

#include "wayland/WaylandTest.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace penwright::wayland_test {
namespace {

using linux_platform::WlrBackends;
using linux_platform::WlrVirtualKeyboard;

using WlrBackendsTest = WaylandTest;

TEST_F(WlrBackendsTest, SwayOffersBothOnConnectionsOfTheirOwn) {
    // Opens its own connections from the scheduler's context rather than reusing the fixture's
    // connection.
    const WlrBackends backends = WlrBackends::open(scheduler->context());
    ASSERT_TRUE(backends.pasteboard);
    ASSERT_TRUE(backends.keyboard);
    EXPECT_EQ(backends.keyboardState, WlrVirtualKeyboard::State::ready);
    ASSERT_TRUE(backends.clipboardConnection && backends.keyboardConnection);
    // Comparing the raw pointers shows that the clipboard and the keyboard were given two distinct
    // connections.
    EXPECT_NE(backends.clipboardConnection.get(), backends.keyboardConnection.get());
    EXPECT_TRUE(backends.pasteboard->active());
    EXPECT_FALSE(backends.clipboardConnection->failed());
}

TEST_F(WlrBackendsTest, NothingWithoutACompositor) {
    const std::string display = std::getenv("WAYLAND_DISPLAY");
    // The overwrite flag 1 replaces the current value; the saved value is put back right after
    // open, so later tests in this process reach sway again.
    setenv("WAYLAND_DISPLAY", "penwright-no-such-display", 1);
    const WlrBackends backends = WlrBackends::open(scheduler->context());
    setenv("WAYLAND_DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(backends.clipboardConnection);
    EXPECT_FALSE(backends.pasteboard);
    EXPECT_FALSE(backends.keyboard);
    EXPECT_EQ(backends.keyboardState, WlrVirtualKeyboard::State::notOffered);
}

} // namespace
} // namespace penwright::wayland_test
