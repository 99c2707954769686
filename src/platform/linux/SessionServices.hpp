#pragma once

#include "platform/Pasteboard.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/Workspace.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/AtspiWorkspace.hpp"
#include "platform/linux/SessionKind.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11ScreenCapture.hpp"
#include "platform/linux/X11Workspace.hpp"

#include <memory>
#include <optional>

namespace penwright::linux_platform {

class GlibScheduler;

// The desktop services both programs build on, chosen for the session they start in.
//
// X11: the X display (required), AT-SPI with screen frames, the X11 workspace, clipboard,
// keyboard and screen capture, as they always were.
//
// Wayland: AT-SPI with window-relative frames and the AT-SPI workspace (native windows have no
// EWMH). The clipboard and the keyboard are the session's own backends when given (the wlroots
// protocols); else, with an XWayland display, the X11 ones, which still serve X11 windows;
// else stand-ins that refuse. Screen capture is never offered: XWayland sees only its own
// windows, and frames give no screen place to capture anyway.
class SessionServices {
public:
    // What a Wayland session may offer beyond AT-SPI; absent ones fall back as above.
    struct WaylandBackends {
        std::unique_ptr<PasteboardProviding> pasteboard;
        std::unique_ptr<KeyboardSynthesizing> keyboard;
        // Whatever the two need alive until they are gone (their compositor connections).
        std::shared_ptr<void> owner;
    };

    // Whether AT-SPI can find its bus: on X11 through the display; on Wayland only through the
    // session bus or AT_SPI_BUS_ADDRESS (libatspi aborts the process when it finds neither).
    static bool accessibilityReachable(SessionKind kind);
    // Opens the display itself; absent on an X11 session whose display cannot be opened and on
    // a session whose accessibility bus cannot be reached.
    static std::unique_ptr<SessionServices> open(SessionKind kind, GlibScheduler& scheduler,
                                                 WaylandBackends wayland = {});
    // With the display already opened: `x11` is required on an X11 session, may be null on a
    // Wayland one.
    SessionServices(SessionKind kind, std::unique_ptr<X11Connection> x11, GlibScheduler& scheduler,
                    WaylandBackends wayland = {});
    ~SessionServices();
    SessionServices(const SessionServices&) = delete;
    SessionServices& operator=(const SessionServices&) = delete;

    SessionKind kind() const { return kind_; }
    AtspiAccessibility& accessibility() { return accessibility_; }
    WorkspaceProviding& workspace();
    PasteboardProviding& pasteboard() { return *pasteboard_; }
    KeyboardSynthesizing& keyboard() { return *keyboard_; }
    ScreenCapturing& screenCapture() { return *screen_; }
    // The front process, as the AT-SPI focus tracker is told it.
    std::optional<ProcessId> frontmostProcessId();

    // The X parts, null where the session has none (no display, or not an X11 session).
    X11Connection* x11() { return x11_.get(); }
    X11Workspace* x11Workspace() { return x11Workspace_.get(); }
    X11Pasteboard* x11Pasteboard() { return x11Pasteboard_.get(); }
    X11ScreenCapture* x11ScreenCapture() { return x11Screen_.get(); }

private:
    SessionKind kind_;
    std::unique_ptr<X11Connection> x11_;
    AtspiAccessibility accessibility_;
    std::unique_ptr<X11Workspace> x11Workspace_;
    std::unique_ptr<AtspiWorkspace> atspiWorkspace_;
    std::unique_ptr<X11Keyboard> x11Keyboard_;
    std::unique_ptr<X11Pasteboard> x11Pasteboard_;
    std::unique_ptr<X11ScreenCapture> x11Screen_;
    // Outlives the Wayland backends below: destroyed after them.
    std::shared_ptr<void> waylandOwner_;
    // Whatever stands in where the X11 parts do not serve.
    std::unique_ptr<KeyboardSynthesizing> otherKeyboard_;
    std::unique_ptr<PasteboardProviding> otherPasteboard_;
    std::unique_ptr<ScreenCapturing> otherScreen_;
    PasteboardProviding* pasteboard_ = nullptr;
    KeyboardSynthesizing* keyboard_ = nullptr;
    ScreenCapturing* screen_ = nullptr;
};

} // namespace penwright::linux_platform
