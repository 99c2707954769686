#pragma once

#include "app/DesktopShortcutAdding.hpp"

namespace penwright::sim {

// Keyboard settings a test controls: whether they take a shortcut, and how adding one ends.
class SimDesktopShortcut final : public DesktopShortcutAdding {
public:
    bool takesShortcuts = true;
    Outcome outcome = Outcome::added;
    int additions = 0;
    bool added = false;

    bool canAdd() const override { return takesShortcuts; }
    bool isAdded() const override { return added; }
    Outcome add() override {
        ++additions;
        added = added || outcome == Outcome::added;
        return outcome;
    }
};

} // namespace penwright::sim
