/*
 * Shows a fill toast through the presenter and keeps one hide timer, which is restarted on each
 * show.
 */
#include "app/FillToastController.hpp"

namespace penwright {

void FillToastController::show(const FillOutcome& outcome, std::function<void()> undo) {
    hideTimer_.reset();
    presenter_.present(
        outcome,
        [this, undo = std::move(undo)] {
            if (undo) {
                undo();
            }
            hide();
        },
        [this] { hide(); });
    showing_ = true;
    hideTimer_ = ScopedTimer(scheduler_, scheduler_.schedule(hideDelaySeconds, [this] { hide(); }));
}

void FillToastController::hide() {
    // Cancelling the timer first stops a pending timeout from firing after a button has already
    // hidden the toast.
    hideTimer_.reset();
    if (showing_) {
        showing_ = false;
        presenter_.dismiss();
    }
}

} // namespace penwright
