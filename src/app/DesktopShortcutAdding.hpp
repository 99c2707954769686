#pragma once

namespace penwright {

// The desktop's own keyboard settings, where Penwright can add, for the user, the key that runs
// `penwright-cli app smart-paste` (GNOME's custom shortcuts): for desktops where no program can
// claim a key itself.
class DesktopShortcutAdding {
public:
    enum class Outcome {
        added,
        keysTaken, // another custom shortcut has Super+Shift+V
        failed,    // the settings refused the change
    };

    virtual ~DesktopShortcutAdding() = default;
    // Whether this desktop's settings can take the binding at all.
    virtual bool canAdd() const = 0;
    // Whether a shortcut running the command is there already, the user's or ours.
    virtual bool isAdded() const = 0;
    // Adds Super+Shift+V running the command (nothing when one is there already).
    virtual Outcome add() = 0;
};

} // namespace penwright
