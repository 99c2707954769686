/*
 * Tests sessionFromEnvironment, which turns a map of environment variables into SessionFacts:
 * session kind, compositor family, whether XWayland is present, and the desktop name. A table of
 * environments is checked row by row, and a second test checks that the desktop name is kept as
 * given.
 */
#include "platform/linux/SessionEnvironment.hpp"

#include <gtest/gtest.h>

namespace penwright::linux_platform {
namespace {

struct EnvironmentCase {
    // Used only as the trace label for its row.
    const char* name;
    EnvironmentMap environment;
    SessionKind kind;
    CompositorFamily compositor;
    bool xwayland;
};

TEST(SessionEnvironment, TellsTheSessionAndCompositorFromTheVariables) {
    // An x11 session type beats a nested Wayland display. Without a type, a non-empty
    // WAYLAND_DISPLAY gives wayland, DISPLAY alone gives x11, and a tty type with neither gives
    // unknown. The rows expect xwayland only where a Wayland session also has DISPLAY.
    const EnvironmentCase cases[] = {
        {"X11 desktop",
         {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "XFCE"}},
         SessionKind::x11,
         CompositorFamily::unknown,
         false},
        {"bare X server, no session type",
         {{"DISPLAY", ":99"}},
         SessionKind::x11,
         CompositorFamily::unknown,
         false},
        {"a compositor nested in an X11 session",
         {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         SessionKind::x11,
         CompositorFamily::unknown,
         false},
        {"sway with XWayland",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-1"},
          {"DISPLAY", ":0"},
          {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}},
         SessionKind::wayland,
         CompositorFamily::wlroots,
         true},
        {"sway started by hand (no session type)",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_CURRENT_DESKTOP", "sway"}},
         SessionKind::wayland,
         CompositorFamily::wlroots,
         false},
        {"Plasma",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"DISPLAY", ":1"},
          {"XDG_CURRENT_DESKTOP", "KDE"}},
         SessionKind::wayland,
         CompositorFamily::kwin,
         true},
        {"Plasma known only by KDE_FULL_SESSION",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"KDE_FULL_SESSION", "true"}},
         SessionKind::wayland,
         CompositorFamily::kwin,
         false},
        {"Ubuntu's GNOME",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         SessionKind::wayland,
         CompositorFamily::mutter,
         false},
        {"GNOME named by the session desktop only",
         {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_SESSION_DESKTOP", "gnome"}},
         SessionKind::wayland,
         CompositorFamily::mutter,
         false},
        {"an unlisted compositor",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "Hyprland"}},
         SessionKind::wayland,
         CompositorFamily::other,
         false},
        {"Wayland, nothing named",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         SessionKind::wayland,
         CompositorFamily::unknown,
         false},
        {"a console login",
         {{"XDG_SESSION_TYPE", "tty"}},
         SessionKind::unknown,
         CompositorFamily::unknown,
         false},
        {"empty values count as missing",
         {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}, {"SWAYSOCK", ""}},
         SessionKind::unknown,
         CompositorFamily::unknown,
         false},
    };
    // The compositor family comes from SWAYSOCK, XDG_CURRENT_DESKTOP (including the colon list
    // ubuntu:GNOME), XDG_SESSION_DESKTOP or KDE_FULL_SESSION. An unmatched name gives other and no
    // name gives unknown. Every row must leave the protocol flags false.
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionFacts facts = sessionFromEnvironment(c.environment);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.compositor, c.compositor);
        EXPECT_EQ(facts.xwayland, c.xwayland);
        EXPECT_FALSE(facts.dataControl || facts.virtualKeyboard)
            << "protocols come from the compositor, not the environment";
    }
}

TEST(SessionEnvironment, KeepsTheDesktopNameAsGiven) {
    // desktopName is the raw value rather than the family, so ubuntu:GNOME stays whole, and
    // DESKTOP_SESSION supplies it when XDG_CURRENT_DESKTOP is absent.
    EXPECT_EQ(
        sessionFromEnvironment({{"WAYLAND_DISPLAY", "w"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}})
            .desktopName,
        "ubuntu:GNOME");
    EXPECT_EQ(sessionFromEnvironment({{"WAYLAND_DISPLAY", "w"}, {"DESKTOP_SESSION", "plasma"}})
                  .desktopName,
              "plasma");
}

} // namespace
} // namespace penwright::linux_platform
