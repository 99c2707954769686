#pragma once

#include "app/ShellPresenting.hpp"

#include <QPointer>
#include <QWidget>

namespace penwright::linux_platform {
class X11Connection;
}

namespace penwright::ui {

// What the model asks of the shell: whether the main window is listed in the taskbar. The
// model asks before the window exists; the choice is applied once it is given.
class DesktopShell final : public ShellPresenting {
public:
    explicit DesktopShell(linux_platform::X11Connection& connection) : connection_(connection) {}

    void setShowsDockIcon(bool shows) override;
    void setMainWindow(QWidget* window);
    // Applies the choice again (X11 forgets the state when a window is unmapped).
    void apply();

private:
    linux_platform::X11Connection& connection_;
    QPointer<QWidget> window_;
    bool showsInTaskbar_ = true;
};

} // namespace penwright::ui
