/*
 * Keeps the main window's taskbar listing in step with the model's choice. The choice is stored
 * first and applied whenever an X connection and a created native window both exist. The filter on
 * that window then reapplies it each time the window goes from hidden to exposed.
 */
#include "ui/shell/DesktopShell.hpp"

#include "platform/linux/X11WindowHints.hpp"

#include <QEvent>
#include <QWindow>
#include <utility>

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
    // Until the window is created there is no winId to send to, so the call only keeps the choice;
    // setMainWindow, the Expose filter or a later apply sends it.
    if (connection_ == nullptr || !window_ || !window_->testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    // A recreated window brings a new QWindow handle, which gets the filter once; the same handle
    // is never filtered twice.
    if (QWindow* handle = window_->windowHandle(); handle != nullptr && handle != watched_) {
        watched_ = handle;
        handle->installEventFilter(this);
    }
    linux_platform::setSkipTaskbar(*connection_, window_->winId(), !showsInTaskbar_);
}

bool DesktopShell::eventFilter(QObject* watched, QEvent* event) {
    // Exposed: the window manager has mapped the window and answers state requests.
    if (watched == watched_ && event->type() == QEvent::Expose) {
        // Only the change from unexposed to exposed reapplies, so repeated Expose events while
        // shown send nothing. Returning false lets the window still receive every event.
        const bool wasExposed = std::exchange(exposed_, watched_->isExposed());
        if (exposed_ && !wasExposed) {
            apply();
        }
    }
    return false;
}

} // namespace penwright::ui
