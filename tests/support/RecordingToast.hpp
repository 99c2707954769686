#pragma once

#include "app/FillToastController.hpp"

#include <functional>
#include <utility>

namespace penwright::test_support {

// A toast view that counts what it is asked to do and keeps the latest undo action.
struct RecordingToast final : ToastPresenting {
    int presented = 0;
    int dismissed = 0;
    std::function<void()> undo;
    void present(const FillOutcome&, std::function<void()> undoAction,
                 std::function<void()>) override {
        ++presented;
        undo = std::move(undoAction);
    }
    void dismiss() override { ++dismissed; }
};

} // namespace penwright::test_support
