/*
 * Tests how the session kind is chosen from two environment values, and checks the fallback
 * services used when a desktop service is missing. The unavailable pasteboard, keyboard and hot
 * key refuse inside their calls. Screen capture and focus return are built on the GLib scheduler
 * and answer through it, so their callbacks are checked only after the loop runs.
 */
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/SessionKind.hpp"
#include "platform/linux/UnavailableServices.hpp"

#include <gtest/gtest.h>

namespace penwright::linux_platform {
namespace {

TEST(SessionKind, ComesFromTheSessionTypeElseFromAWaylandDisplay) {
    const struct {
        const char* sessionType;
        const char* waylandDisplay;
        SessionKind expected;
    } cases[] = {
        {"x11", nullptr, SessionKind::x11},
        {"wayland", nullptr, SessionKind::wayland},
        {"wayland", "", SessionKind::wayland},
        // The session type wins over a display left in the environment.
        {"x11", "wayland-0", SessionKind::x11},
        {nullptr, "wayland-0", SessionKind::wayland},
        {"tty", "wayland-1", SessionKind::wayland},
        {nullptr, nullptr, SessionKind::x11},
        {"", "", SessionKind::x11},
    };
    // The rows trace the rule: a session type of x11 or wayland decides; otherwise (unset, empty
    // or tty) a non-empty Wayland display gives wayland, and else x11. For example, {"tty",
    // "wayland-1"} gives wayland and {"", ""} gives x11.
    for (const auto& c : cases) {
        // A null char* cannot build a std::string, so unset values are labelled "(unset)".
        SCOPED_TRACE(std::string(c.sessionType != nullptr ? c.sessionType : "(unset)") + " / " +
                     (c.waylandDisplay != nullptr ? c.waylandDisplay : "(unset)"));
        EXPECT_EQ(sessionKind(c.sessionType, c.waylandDisplay), c.expected);
    }
}

TEST(UnavailableServices, RefuseEveryActionAndReportNoContent) {
    UnavailablePasteboard pasteboard;
    EXPECT_FALSE(pasteboard.setString("text"));
    EXPECT_FALSE(pasteboard.writeItems({PasteboardItem{{{"text/plain", {'a'}}}}}));
    pasteboard.clear();
    // clear() leaves changeCount at 0, and nothing is ever stored.
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_TRUE(pasteboard.items().empty());
    EXPECT_TRUE(pasteboard.types().empty());
    EXPECT_FALSE(pasteboard.string());
    EXPECT_FALSE(pasteboard.data("text/plain"));
    EXPECT_FALSE(pasteboard.contentFetchers());

    UnavailableKeyboard keyboard;
    EXPECT_FALSE(keyboard.postPasteShortcut());
    EXPECT_FALSE(keyboard.postClearShortcut());

    UnavailableHotKey hotKey;
    bool pressed = false;
    const auto result = hotKey.registerHotKey([&] { pressed = true; });
    // The error must be the unavailable status and not the already-registered one, so the two
    // cases stay distinguishable.
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, HotKeyRegistering::unavailableStatus);
    EXPECT_NE(result.error, HotKeyRegistering::alreadyRegisteredStatus);
    EXPECT_FALSE(pressed);
}

// Completions come from the main loop, never from inside the call, and always come.
TEST(UnavailableServices, CaptureAndFocusCompleteOnTheMainLoop) {
    GlibScheduler scheduler;
    UnavailableScreenCapture screen(scheduler);
    int displaysAnswered = 0;
    int imagesAnswered = 0;
    bool displaysAbsent = false;
    bool imageAbsent = false;
    screen.shareableDisplays([&](std::optional<std::vector<Display>> displays) {
        ++displaysAnswered;
        displaysAbsent = !displays;
    });
    screen.captureImage(Display{}, CaptureConfiguration{}, [&](std::optional<Image> image) {
        ++imagesAnswered;
        imageAbsent = !image;
    });
    CompositorWindowFocus focus(scheduler);
    focus.rememberActiveWindow();
    int returned = 0;
    focus.returnFocus([&] { ++returned; });
    // No callback may have run yet: each answer must wait for the loop.
    EXPECT_EQ(displaysAnswered + imagesAnswered + returned, 0);

    EXPECT_TRUE(scheduler.runUntil(
        [&] { return displaysAnswered == 1 && imagesAnswered == 1 && returned == 1; }, 5));
    EXPECT_TRUE(displaysAbsent);
    EXPECT_TRUE(imageAbsent);
    // Running what is still pending after the predicate held shows that no callback fires twice;
    // the total stays 3.
    scheduler.runPending();
    EXPECT_EQ(displaysAnswered + imagesAnswered + returned, 3);
}

} // namespace
} // namespace penwright::linux_platform
