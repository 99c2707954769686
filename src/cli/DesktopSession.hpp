#pragma once

#include "platform/PlatformServices.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/TesseractRecognizer.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11ScreenCapture.hpp"
#include "platform/linux/X11Workspace.hpp"

#include <iosfwd>
#include <memory>

namespace penwright::cli {

// The real desktop for the commands that act on it (inspect, fill): the GLib main loop, the X
// display, AT-SPI and the workspace, plus the clipboard, keyboard, screen capture and text
// recognition (which loads its model only when a fill first reads the screen).
class DesktopSession {
public:
    // Absent, with the reason on `err`, when no X display can be opened.
    static std::unique_ptr<DesktopSession> open(std::ostream& err);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    linux_platform::GlibScheduler& scheduler() { return scheduler_; }
    linux_platform::AtspiAccessibility& accessibility() { return accessibility_; }
    linux_platform::X11Workspace& workspace() { return workspace_; }
    linux_platform::X11Pasteboard& pasteboard() { return pasteboard_; }
    PlatformServices services();

private:
    explicit DesktopSession(std::unique_ptr<linux_platform::X11Connection> x11);

    linux_platform::GlibScheduler scheduler_;
    std::unique_ptr<linux_platform::X11Connection> x11_;
    linux_platform::AtspiAccessibility accessibility_;
    linux_platform::X11Workspace workspace_;
    linux_platform::X11Keyboard keyboard_;
    linux_platform::X11Pasteboard pasteboard_;
    linux_platform::X11ScreenCapture screen_;
    linux_platform::TesseractRecognizer recognizer_;
};

} // namespace penwright::cli
