#include "platform/linux/X11WindowFocus.hpp"

#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11ErrorTrap.hpp"
#include "platform/linux/X11Workspace.hpp"
#include "platform/linux/X11WorkspaceWindows.hpp"

#include <X11/Xlib.h>
#include <utility>

namespace penwright::linux_platform {

X11WindowFocus::X11WindowFocus(X11Connection& connection, X11Workspace& workspace,
                               Scheduling& scheduler)
    : connection_(connection), workspace_(workspace), scheduler_(scheduler) {}

// A wait still in progress is dropped with its callback: the application is going.
X11WindowFocus::~X11WindowFocus() = default;

void X11WindowFocus::rememberActiveWindow() {
    remembered_ = workspace_.frontmostWindow();
}

bool X11WindowFocus::windowManagerRunning() {
    // The same test the workspace makes before it trusts _NET_ACTIVE_WINDOW.
    return x11_windows::cardinal(connection_.display(), connection_.rootWindow(),
                                 "_NET_ACTIVE_WINDOW")
        .has_value();
}

void X11WindowFocus::returnFocus(std::function<void()> whenActive) {
    if (whenActive_) {
        // A second hand-back before the first ended: the first one's work goes ahead now (the
        // fill engine checks the window it writes into).
        finishWait();
    }
    if (remembered_ == 0) {
        scheduler_.schedule(0, std::move(whenActive));
        return;
    }
    target_ = remembered_;
    managed_ = windowManagerRunning();
    polls_ = 0;
    whenActive_ = std::move(whenActive);
    requestActivation(target_, managed_);
    pollTimer_ = ScopedTimer(scheduler_,
                             scheduler_.scheduleRepeating(pollIntervalSeconds, [this] { poll(); }));
}

void X11WindowFocus::requestActivation(unsigned long window, bool managed) {
    Display* display = connection_.display();
    X11ErrorTrap trap(display);
    if (managed) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = connection_.atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // source: a pager, i.e. on the user's behalf
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, connection_.rootWindow(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        // The window may have closed meanwhile: the trap takes the BadWindow / BadMatch.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
}

void X11WindowFocus::poll() {
    ++polls_;
    if (workspace_.frontmostWindow() == target_ || polls_ >= maxPolls ||
        x11_windows::topLevel(connection_.display(), target_) == 0) {
        finishWait();
        return;
    }
    if (!managed_) {
        requestActivation(target_, managed_);
    }
}

void X11WindowFocus::finishWait() {
    pollTimer_.reset();
    target_ = 0;
    auto whenActive = std::exchange(whenActive_, nullptr);
    if (whenActive) {
        whenActive();
    }
}

} // namespace penwright::linux_platform
