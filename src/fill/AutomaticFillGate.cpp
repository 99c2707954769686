#include "fill/AutomaticFillGate.hpp"

namespace penwright::automatic_fill {

bool followsUserInput(const UserInputWatching* input, double focusSeenAt,
                      std::optional<double> lastFillEndedAt) {
    if (input == nullptr) {
        return false;
    }
    const auto last = input->lastInputAt();
    return last && *last >= focusSeenAt - userInputWindow &&
           *last <= focusSeenAt + inputReportSlack &&
           (!lastFillEndedAt || *last > *lastFillEndedAt);
}

Verdict verdict(const std::optional<ElementExposure>& exposure, const std::optional<Rect>& frame,
                bool frontmost, bool followsUserInput) {
    if (!exposure) {
        return Verdict::unknownExposure;
    }
    if (!exposure->showing || !exposure->visible) {
        return Verdict::notShown;
    }
    // Where the platform gives no frame (some browsers) only the states tell.
    if (frame) {
        if (frame->isEmpty()) {
            return Verdict::emptyFrame;
        }
        // Partly scrolled out of view still counts; wholly off the window does not.
        if (exposure->windowFrame && !frame->intersects(*exposure->windowFrame)) {
            return Verdict::outsideWindow;
        }
    }
    if (!frontmost || !exposure->windowActive) {
        return Verdict::inactiveWindow;
    }
    if (exposure->inWebContent && !followsUserInput) {
        return Verdict::webContentWithoutInput;
    }
    return Verdict::allowed;
}

} // namespace penwright::automatic_fill
