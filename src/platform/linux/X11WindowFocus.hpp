#pragma once

#include "platform/Scheduling.hpp"
#include "platform/WindowFocus.hpp"

#include <functional>

namespace penwright::linux_platform {

class X11Connection;
class X11Workspace;

// Focus hand-back on X11. The active window is the workspace's frontmost window
// (_NET_ACTIVE_WINDOW, or the input focus's top-level without a window manager). Giving it
// back asks the window manager with a _NET_ACTIVE_WINDOW client message as a pager does (source
// 2, which no focus-stealing rule refuses); without a window manager it sets the input focus
// itself, again on any poll that finds it elsewhere (the hidden panel's focus reverting may
// arrive after ours). Then it polls until the window is active, at most `maxPolls` times.
class X11WindowFocus final : public WindowFocusReturning {
public:
    static constexpr int maxPolls = 100;
    static constexpr double pollIntervalSeconds = 0.01;

    X11WindowFocus(X11Connection& connection, X11Workspace& workspace, Scheduling& scheduler);
    ~X11WindowFocus() override;
    X11WindowFocus(const X11WindowFocus&) = delete;
    X11WindowFocus& operator=(const X11WindowFocus&) = delete;

    void rememberActiveWindow() override;
    void returnFocus(std::function<void()> whenActive) override;

    // The window noted last; 0 when none was active.
    unsigned long rememberedWindow() const { return remembered_; }

private:
    bool windowManagerRunning();
    void requestActivation(unsigned long window, bool managed);
    void poll();
    // Ends the wait in progress, running its callback.
    void finishWait();

    X11Connection& connection_;
    X11Workspace& workspace_;
    Scheduling& scheduler_;
    unsigned long remembered_ = 0;

    // The wait in progress.
    unsigned long target_ = 0;
    bool managed_ = false;
    int polls_ = 0;
    std::function<void()> whenActive_;
    ScopedTimer pollTimer_;
};

} // namespace penwright::linux_platform
