/*
 * Tests the fill toast's timer and undo button with a virtual scheduler and a recording view, and
 * tests the global hot-key manager with a simulated hot-key platform. Time moves only when a test
 * calls advance or runDue, so deadlines can be checked to a thousandth of a second. The hot-key
 * tests also follow the process-wide current manager, which is null once every manager has left
 * scope.
 */
#include "app/FillToastController.hpp"
#include "app/GlobalHotKeyManager.hpp"
#include "platform/sim/SimHotKey.hpp"
#include "platform/sim/VirtualScheduler.hpp"
#include "support/RecordingToast.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using test_support::RecordingToast;

TEST(FillToastController, HidesFiveSecondsAfterTheLatestFill) {
    sim::VirtualScheduler scheduler;
    RecordingToast view;
    FillToastController toast(scheduler, view);
    toast.show(FillOutcome{FillStatus::filled}, {});
    scheduler.advance(3);
    // This second show at 3 s restarts the wait, so at 7.999 s the toast is still up even though 5
    // s have passed since the first show.
    toast.show(FillOutcome{FillStatus::filled}, {});
    scheduler.advance(4.999);
    EXPECT_TRUE(toast.isShowing());
    EXPECT_EQ(view.dismissed, 0);
    scheduler.advance(0.001);
    EXPECT_FALSE(toast.isShowing());
    EXPECT_EQ(view.presented, 2);
    EXPECT_EQ(view.dismissed, 1);
}

TEST(FillToastController, UndoButtonUndoesThenHides) {
    sim::VirtualScheduler scheduler;
    RecordingToast view;
    FillToastController toast(scheduler, view);
    int undone = 0;
    toast.show(FillOutcome{FillStatus::filled}, [&] { ++undone; });
    // undo on the view stands for pressing the button: it runs the callback given to show and
    // hides the toast at once, and the later advance must not dismiss it a second time.
    view.undo();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(toast.isShowing());
    scheduler.advance(10);
    EXPECT_EQ(view.dismissed, 1);
}

TEST(GlobalHotKeyManager, PressesReachTheLastRegisteredManager) {
    sim::VirtualScheduler scheduler;
    sim::SimHotKey platform(scheduler);
    int first = 0;
    int second = 0;
    {
        GlobalHotKeyManager a(platform);
        a.onTrigger = [&] { ++first; };
        ASSERT_TRUE(a.registerShortcut());
        platform.press();
        // Presses are delivered through the scheduler, so the counters change only after runDue.
        scheduler.runDue();
        GlobalHotKeyManager b(platform);
        b.onTrigger = [&] { ++second; };
        ASSERT_TRUE(b.registerShortcut());
        // b takes over while a still exists, so the second press reaches only b.
        EXPECT_EQ(GlobalHotKeyManager::current(), &b);
        platform.press();
        scheduler.runDue();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(GlobalHotKeyManager::current(), nullptr);
}

TEST(GlobalHotKeyManager, RefusalRecordsTheStatusAndRegistersNothing) {
    sim::VirtualScheduler scheduler;
    sim::SimHotKey platform(scheduler);
    platform.heldByOtherClient = true;
    GlobalHotKeyManager manager(platform);
    EXPECT_FALSE(manager.registerShortcut());
    EXPECT_EQ(manager.registrationError, HotKeyRegistering::alreadyRegisteredStatus);
    EXPECT_FALSE(platform.isRegistered());
    platform.heldByOtherClient = false;
    // The same manager can try again once the shortcut is free, and success clears the recorded
    // error.
    EXPECT_TRUE(manager.registerShortcut());
    EXPECT_FALSE(manager.registrationError);
}

} // namespace
} // namespace penwright
