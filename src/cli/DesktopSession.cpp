/*
 * Opens the desktop that the inspect and fill commands act on and hands its services out. open
 * builds the scheduler first, opens the session's services on it, then creates the text
 * recognizer, and drains pending events before returning. services() bundles everything into
 * PlatformServices, and awaitKeyboardAccess runs the scheduler until the keyboard has an answer.
 */
#include "cli/DesktopSession.hpp"

#include <ostream>

namespace penwright::cli {

std::unique_ptr<DesktopSession> DesktopSession::open(std::ostream& err) {
    // Uses new because the constructor is private and make_unique cannot reach it.
    std::unique_ptr<DesktopSession> session(new DesktopSession());
    const auto kind = linux_platform::sessionKindFromEnvironment();
    session->services_ = linux_platform::SessionServices::open(kind, session->scheduler_);
    if (!session->services_) {
        // The message depends on the session kind: X11 needs a display, while other sessions need
        // the session bus.
        err << (kind == linux_platform::SessionKind::x11
                    ? "penwright-cli: no X display (is DISPLAY set?)\n"
                    : "penwright-cli: no session bus to find the accessibility bus on (is "
                      "DBUS_SESSION_BUS_ADDRESS set?)\n");
        return nullptr;
    }
    session->recognizer_ =
        std::make_unique<linux_platform::TesseractRecognizer>(session->scheduler_);
    // Whatever libatspi and the X connection have queued already.
    session->scheduler_.runPending();
    return session;
}

DesktopSession::~DesktopSession() = default;

PlatformServices DesktopSession::services() {
    return PlatformServices{scheduler_,
                            services_->accessibility(),
                            services_->workspace(),
                            services_->accessibility(),
                            services_->pasteboard(),
                            services_->keyboard(),
                            services_->screenCapture(),
                            *recognizer_};
}

bool DesktopSession::awaitKeyboardAccess(double timeoutSeconds) {
    KeyboardSynthesizing& keyboard = services_->keyboard();
    keyboard.requestAccess(std::nullopt);
    // Runs the loop until the request leaves the requesting state or the timeout passes; the state
    // checked afterwards makes a timeout return false.
    scheduler_.runUntil([&keyboard] { return keyboard.access() != KeyboardAccess::requesting; },
                        timeoutSeconds);
    return keyboard.access() == KeyboardAccess::granted;
}

} // namespace penwright::cli
