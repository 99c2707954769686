#pragma once

#include "platform/PlatformServices.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/SessionServices.hpp"
#include "platform/linux/TesseractRecognizer.hpp"

#include <iosfwd>
#include <memory>

namespace penwright::cli {

// The real desktop for the commands that act on it (inspect, fill): the GLib main loop,
// AT-SPI and the workspace, plus the clipboard, keyboard, screen capture and text recognition
// (which loads its model only when a fill first reads the screen), as the session offers them
// (SessionServices: an X11 session needs its display, a Wayland one does not).
class DesktopSession {
public:
    // Absent, with the reason on `err`, on an X11 session whose display cannot be opened.
    static std::unique_ptr<DesktopSession> open(std::ostream& err);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    linux_platform::GlibScheduler& scheduler() { return scheduler_; }
    linux_platform::AtspiAccessibility& accessibility() { return services_->accessibility(); }
    WorkspaceProviding& workspace() { return services_->workspace(); }
    // Null where the session has no X11 workspace or clipboard.
    linux_platform::X11Workspace* x11Workspace() { return services_->x11Workspace(); }
    linux_platform::X11Pasteboard* x11Pasteboard() { return services_->x11Pasteboard(); }
    PlatformServices services();
    // Where keys go out through the desktop portal, asks the desktop for them (it may ask the
    // user) and waits at most `timeoutSeconds` for the answer; false unless they may be sent.
    bool awaitKeyboardAccess(double timeoutSeconds);

private:
    DesktopSession() = default;

    linux_platform::GlibScheduler scheduler_;
    std::unique_ptr<linux_platform::SessionServices> services_;
    std::unique_ptr<linux_platform::TesseractRecognizer> recognizer_;
};

} // namespace penwright::cli
