#include "platform/linux/X11ErrorTrap.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// After gtest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11ErrorTrap;

struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<::Display, DisplayCloser>;

// A window id no client holds: mapping it is answered with BadWindow.
constexpr Window noSuchWindow = 0x7ffffff0;

void failOn(::Display* display) {
    XMapWindow(display, noSuchWindow);
}

void succeedOn(::Display* display) {
    XMapWindow(display, DefaultRootWindow(display)); // mapping the root is a harmless no-op
}

std::atomic<int> untrappedErrors = 0;
int countUntrapped(::Display*, XErrorEvent*) {
    ++untrappedErrors;
    return 0;
}

// Two connections as two applications (or a test's helper client on its own thread) hold them.
class X11ErrorTrapDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        first.reset(XOpenDisplay(nullptr));
        second.reset(XOpenDisplay(nullptr));
        if (!first || !second) {
            GTEST_SKIP() << "no X display";
        }
    }

    DisplayHandle first;
    DisplayHandle second;
};

TEST_F(X11ErrorTrapDesktop, AnErrorGoesToTheTrapOfItsOwnDisplay) {
    X11ErrorTrap outer(first.get());
    {
        X11ErrorTrap inner(second.get()); // the innermost trap, but of the other display
        failOn(first.get());
        EXPECT_FALSE(inner.failed());
        EXPECT_EQ(outer.firstError(), BadWindow);

        failOn(second.get());
        EXPECT_EQ(inner.firstError(), BadWindow);
    }
    X11ErrorTrap nested(first.get());
    succeedOn(first.get());
    EXPECT_FALSE(nested.failed()) << "the outer trap's error stays with it";
}

TEST_F(X11ErrorTrapDesktop, AnErrorOfADisplayWithoutATrapReachesTheEarlierHandler) {
    XSetErrorHandler(&countUntrapped);
    untrappedErrors = 0;
    {
        X11ErrorTrap trap(second.get());
        failOn(first.get());
        XSync(first.get(), False);
        EXPECT_FALSE(trap.failed());
        EXPECT_EQ(untrappedErrors, 1);
    }
    XSetErrorHandler(nullptr);
}

// One side fails on every round on its own thread while the other never fails: neither trap
// may see the other's errors whatever the interleaving.
TEST_F(X11ErrorTrapDesktop, TrapsOnTwoThreadsKeepTheirDisplaysErrorsApart) {
    constexpr int rounds = 300;
    std::atomic<int> failingMissed = 0;
    std::thread failing([&] {
        for (int i = 0; i < rounds; ++i) {
            X11ErrorTrap trap(second.get());
            failOn(second.get());
            if (trap.firstError() != BadWindow) {
                ++failingMissed;
            }
        }
    });
    int cleanFailed = 0;
    for (int i = 0; i < rounds; ++i) {
        X11ErrorTrap trap(first.get());
        succeedOn(first.get());
        if (trap.failed()) {
            ++cleanFailed;
        }
    }
    failing.join();
    EXPECT_EQ(cleanFailed, 0) << "errors of the other thread's display were recorded here";
    EXPECT_EQ(failingMissed, 0) << "errors went to another thread's trap";
}

} // namespace
} // namespace penwright::desktop_test
