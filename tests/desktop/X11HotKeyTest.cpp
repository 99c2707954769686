#include "platform/linux/X11HotKey.hpp"

#include "desktop/DesktopTest.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "support/RunProcess.hpp"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Connection;
using linux_platform::X11HotKey;

// Types keys as another client would (XTest through xdotool).
void typeKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments{"xdotool", "key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    const auto result = test_support::runProcess("/usr/bin/env", arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

class X11HotKeyDesktop : public DesktopTest {
protected:
    // Presses `before` (keys that are not the shortcut), then the shortcut, and answers how
    // often the handler ran.
    int pressesAfter(const std::vector<std::string>& before) {
        std::vector<std::string> keys = before;
        keys.emplace_back("super+shift+v");
        typeKeys(keys);
        runUntil([&] { return presses >= 1; }, 5);
        // Anything else still underway arrives meanwhile.
        runFor(0.2);
        return presses;
    }

    int presses = 0;
};

struct LockCase {
    const char* name;
    std::vector<std::string> keys;
};

void PrintTo(const LockCase& lockCase, std::ostream* out) {
    *out << lockCase.name;
}

class X11HotKeyLocks : public X11HotKeyDesktop, public ::testing::WithParamInterface<LockCase> {};

TEST_P(X11HotKeyLocks, OnlyTheShortcutReachesTheHandlerWhateverTheLockKeys) {
    X11HotKey hotKey(*x11, *scheduler);
    const auto result = hotKey.registerHotKey([&] { ++presses; });
    ASSERT_TRUE(result.success);
    EXPECT_FALSE(result.error);

    std::vector<std::string> keys = GetParam().keys;
    // Near misses: the key without one of the modifiers, the modifiers with another key.
    for (const char* other : {"super+v", "shift+v", "v", "super+shift+c", "ctrl+super+shift+v"}) {
        keys.emplace_back(other);
    }
    EXPECT_EQ(pressesAfter(keys), 1);
}

INSTANTIATE_TEST_SUITE_P(Locks, X11HotKeyLocks,
                         ::testing::Values(LockCase{"none", {}},
                                           LockCase{"capsLock", {"Caps_Lock"}},
                                           LockCase{"numLock", {"Num_Lock"}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(X11HotKeyDesktop, AnotherClientsShortcutIsRefusedUntilItLetsGo) {
    X11HotKey ours(*x11, *scheduler);
    ASSERT_TRUE(ours.registerHotKey([&] { ++presses; }).success);

    const auto otherConnection = X11Connection::open();
    ASSERT_NE(otherConnection, nullptr);
    X11HotKey theirs(*otherConnection, *scheduler);
    int theirPresses = 0;
    const auto refused = theirs.registerHotKey([&] { ++theirPresses; });
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error, HotKeyRegistering::alreadyRegisteredStatus);

    // The refused one holds nothing: the key still comes to us.
    EXPECT_EQ(pressesAfter({}), 1);
    EXPECT_EQ(theirPresses, 0);

    ours.unregisterHotKey();
    const auto granted = theirs.registerHotKey([&] { ++theirPresses; });
    EXPECT_TRUE(granted.success);
    EXPECT_FALSE(granted.error);
    typeKeys({"super+shift+v"});
    EXPECT_TRUE(runUntil([&] { return theirPresses == 1; }));
    runFor(0.2);
    EXPECT_EQ(presses, 1);
}

TEST_F(X11HotKeyDesktop, APartlyRefusedGrabGivesBackWhatItGot) {
    // Another client holds the shortcut only with CapsLock on.
    const auto otherConnection = X11Connection::open();
    ASSERT_NE(otherConnection, nullptr);
    Display* other = otherConnection->display();
    const int keyCode = XKeysymToKeycode(other, XK_v);
    XGrabKey(other, keyCode, Mod4Mask | ShiftMask | LockMask, otherConnection->rootWindow(), False,
             GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    X11HotKey hotKey(*x11, *scheduler);
    const auto refused = hotKey.registerHotKey([&] { ++presses; });
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error, HotKeyRegistering::alreadyRegisteredStatus);
    // Nothing of ours is left: the plain shortcut reaches no one.
    typeKeys({"super+shift+v"});
    runFor(0.3);
    EXPECT_EQ(presses, 0);

    // A third client can take every combination but the one the other still holds.
    const auto thirdConnection = X11Connection::open();
    ASSERT_NE(thirdConnection, nullptr);
    X11HotKey third(*thirdConnection, *scheduler);
    EXPECT_EQ(third.registerHotKey([] {}).error, HotKeyRegistering::alreadyRegisteredStatus);
    XUngrabKey(other, keyCode, Mod4Mask | ShiftMask | LockMask, otherConnection->rootWindow());
    XSync(other, False);
    EXPECT_TRUE(third.registerHotKey([] {}).success);
}

TEST_F(X11HotKeyDesktop, UnregisteringStopsTheHandlerEvenFromInsideIt) {
    X11HotKey hotKey(*x11, *scheduler);
    ASSERT_TRUE(hotKey
                    .registerHotKey([&] {
                        ++presses;
                        hotKey.unregisterHotKey();
                    })
                    .success);
    typeKeys({"super+shift+v", "super+shift+v"});
    EXPECT_TRUE(runUntil([&] { return presses >= 1; }));
    runFor(0.3);
    EXPECT_EQ(presses, 1);

    // Registering again brings it back, with the new handler.
    int again = 0;
    ASSERT_TRUE(hotKey.registerHotKey([&] { ++again; }).success);
    typeKeys({"super+shift+v"});
    EXPECT_TRUE(runUntil([&] { return again == 1; }));
    EXPECT_EQ(presses, 1);
}

TEST_F(X11HotKeyDesktop, APressDuringAClipboardReadIsHandledAfterTheReadFromTheMainLoop) {
    // An owner that never answers keeps the read waiting for its whole timeout.
    const auto ownerConnection = X11Connection::open();
    ASSERT_NE(ownerConnection, nullptr);
    Display* owner = ownerConnection->display();
    const Window window =
        XCreateSimpleWindow(owner, ownerConnection->rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(owner, ownerConnection->atom("CLIPBOARD"), window, CurrentTime);
    XSync(owner, False);

    linux_platform::X11Pasteboard clipboard(*x11, std::chrono::milliseconds(1500));
    X11HotKey hotKey(*x11, *scheduler);
    ASSERT_TRUE(hotKey.registerHotKey([&] { ++presses; }).success);
    typeKeys({"super+shift+v"});
    // The press reaches our connection while the read waits for the owner.
    EXPECT_FALSE(clipboard.string());
    EXPECT_EQ(presses, 0) << "the shortcut's handler ran inside the clipboard read";
    EXPECT_TRUE(runUntil([&] { return presses == 1; }));
}

} // namespace
} // namespace penwright::desktop_test
