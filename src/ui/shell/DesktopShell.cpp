#include "ui/shell/DesktopShell.hpp"

#include "platform/linux/X11WindowHints.hpp"

namespace penwright::ui {

void DesktopShell::setShowsDockIcon(bool shows) {
    showsInTaskbar_ = shows;
    apply();
}

void DesktopShell::setMainWindow(QWidget* window) {
    window_ = window;
    apply();
}

void DesktopShell::apply() {
    if (window_ && window_->testAttribute(Qt::WA_WState_Created)) {
        linux_platform::setSkipTaskbar(connection_, window_->winId(), !showsInTaskbar_);
    }
}

} // namespace penwright::ui
