#pragma once

#include "app/ShellPresenting.hpp"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace penwright::linux_platform {
class X11Connection;
}

class QWindow;

namespace penwright::ui {

// What the model asks of the shell: whether the main window is listed in the taskbar. The
// model asks before the window exists; the choice is applied once it is given, and again each
// time the window is exposed: a request made while the window manager is still taking a newly
// mapped window in can be lost, and X11 forgets the state when a window is unmapped.
//
// Without an X connection for our windows (a Wayland session) no choice can be applied:
// Wayland leaves the taskbar to the compositor.
class DesktopShell final : public QObject, public ShellPresenting {
public:
    explicit DesktopShell(linux_platform::X11Connection* connection) : connection_(connection) {}

    void setShowsDockIcon(bool shows) override;
    void setMainWindow(QWidget* window);
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    linux_platform::X11Connection* connection_;
    QPointer<QWidget> window_;
    QPointer<QWindow> watched_;
    bool exposed_ = false;
    bool showsInTaskbar_ = true;
};

} // namespace penwright::ui
