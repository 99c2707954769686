#include "cli/DesktopSession.hpp"

#include <ostream>

namespace penwright::cli {

std::unique_ptr<DesktopSession> DesktopSession::open(std::ostream& err) {
    auto x11 = linux_platform::X11Connection::open();
    if (!x11) {
        err << "penwright-cli: no X display (is DISPLAY set?)\n";
        return nullptr;
    }
    std::unique_ptr<DesktopSession> session(new DesktopSession(std::move(x11)));
    // Whatever libatspi and the X connection have queued already.
    session->scheduler_.runPending();
    return session;
}

DesktopSession::DesktopSession(std::unique_ptr<linux_platform::X11Connection> x11)
    : x11_(std::move(x11)), accessibility_(scheduler_), workspace_(*x11_), keyboard_(*x11_),
      pasteboard_(*x11_), screen_(*x11_, scheduler_), recognizer_(scheduler_) {
    accessibility_.setFrontmostProcess([this] { return workspace_.frontmostProcessId(); });
}

DesktopSession::~DesktopSession() = default;

PlatformServices DesktopSession::services() {
    return PlatformServices{scheduler_,  accessibility_, workspace_, accessibility_,
                            pasteboard_, keyboard_,      screen_,    recognizer_};
}

} // namespace penwright::cli
