#pragma once

#include "fill/FillOutcome.hpp"
#include "platform/Scheduling.hpp"

#include <functional>

namespace penwright {

// The on-screen part of the fill toast (a borderless floating panel in the UI).
class ToastPresenting {
public:
    virtual ~ToastPresenting() = default;
    // Shows (or replaces) the toast for `outcome`; the two actions come from its buttons.
    virtual void present(const FillOutcome& outcome, std::function<void()> undo,
                         std::function<void()> dismiss) = 0;
    virtual void dismiss() = 0;
};

// Shows the confirmation after a fill and hides it 5 seconds after the latest one.
class FillToastController {
public:
    static constexpr double hideDelaySeconds = 5.0;

    FillToastController(Scheduling& scheduler, ToastPresenting& presenter)
        : scheduler_(scheduler), presenter_(presenter) {}

    void show(const FillOutcome& outcome, std::function<void()> undo);
    void hide();
    bool isShowing() const { return showing_; }

private:
    Scheduling& scheduler_;
    ToastPresenting& presenter_;
    ScopedTimer hideTimer_;
    bool showing_ = false;
};

} // namespace penwright
