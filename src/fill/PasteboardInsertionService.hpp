#pragma once

#include "fill/OwnWriteMarking.hpp"
#include "fill/PasteboardSnapshot.hpp"
#include "platform/Accessibility.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/Scheduling.hpp"
#include "platform/Task.hpp"

#include <memory>
#include <string>
#include <vector>

namespace penwright {

// The fallback writer for controls that refuse a direct value write: puts the value on the
// pasteboard, pastes it into the control with the keyboard shortcut, checks that the control
// now holds something, and puts the user's pasteboard content back. Both of its pasteboard
// writes are announced to the clipboard monitor so that neither is captured as a copy.
class PasteboardInsertionService {
public:
    // How long the target application gets to handle the keystroke before it is checked.
    static constexpr double pasteWaitSeconds = 0.18;

    PasteboardInsertionService(PasteboardProviding& pasteboard, KeyboardSynthesizing& keyboard,
                               AccessibilityProviding& accessibility, Scheduling& scheduler,
                               std::weak_ptr<OwnWriteMarking> monitor = {});

    // Until a monitor is set (or once it is gone) the own writes are simply not announced.
    void setMonitor(std::weak_ptr<OwnWriteMarking> monitor) { monitor_ = std::move(monitor); }

    // True when the control holds a non-blank value afterwards. The pasteboard is restored
    // whatever the outcome.
    Task<bool> paste(std::string value, Element target);

private:
    std::vector<PasteboardSnapshot> snapshot();
    void restore(const std::vector<PasteboardSnapshot>& snapshots);
    bool holdsText(const Element& target);

    PasteboardProviding& pasteboard_;
    KeyboardSynthesizing& keyboard_;
    AccessibilityProviding& accessibility_;
    Scheduling& scheduler_;
    std::weak_ptr<OwnWriteMarking> monitor_;
};

} // namespace penwright
