#pragma once

#include <string_view>

namespace penwright::ui {

// The two sections one clipboard library screen serves: the recent history or the pins.
enum class ClipboardLibraryMode { recent, pinned };

// What a mode's screen says about itself.
struct ClipboardLibraryTexts {
    std::string_view title;
    std::string_view subtitle;
    std::string_view systemImage;
    // Shown when the mode has no entries at all.
    std::string_view emptyTitle;
    std::string_view emptyMessage;
    std::string_view emptySymbol;
};

constexpr ClipboardLibraryTexts texts(ClipboardLibraryMode mode) {
    if (mode == ClipboardLibraryMode::pinned) {
        return {"Pinned Library",
                "Reusable values that survive retention cleanup and participate in matching.",
                "pin.fill",
                "Nothing pinned yet",
                "Pin a recent item to keep it indefinitely.",
                "pin.slash"};
    }
    return {"Smart Clipboard",
            "Local rich-text history, structured extraction, and temporary records.",
            "clipboard",
            "Clipboard history is empty",
            "Copy text in another app. Penwright will classify and store it locally.",
            "clipboard"};
}

} // namespace penwright::ui
