#pragma once

#include "app/ShellPresenting.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace penwright::test_support {

// A Smart Paste picker that keeps what it was asked to show and its selection action.
struct RecordingPicker final : SmartPastePresenting {
    int shown = 0;
    std::vector<RankedCandidate> candidates;
    std::function<void(RankedCandidate)> onSelect;
    void show(std::vector<RankedCandidate> list, std::optional<FocusedFieldSnapshot>, bool,
              std::function<void(RankedCandidate)> select) override {
        ++shown;
        candidates = std::move(list);
        onSelect = std::move(select);
    }
};

// A shell that records every change of the taskbar entry.
struct RecordingShell final : ShellPresenting {
    std::vector<bool> dockIcon;
    void setShowsDockIcon(bool shows) override { dockIcon.push_back(shows); }
};

} // namespace penwright::test_support
