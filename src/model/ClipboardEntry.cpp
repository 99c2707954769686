/*
 * Produces the text shown for a clipboard entry, replacing a sensitive one with bullets when
 * masking is on.
 */
#include "model/ClipboardEntry.hpp"

#include "model/UnicodeText.hpp"

#include <algorithm>

namespace penwright {

std::string ClipboardEntry::displayText(bool maskSensitive) const {
    if (!maskSensitive || !isSensitive) {
        return originalText;
    }
    // The grapheme count is clamped, so 2 characters show 4 bullets and 40 show 12.
    const std::size_t count = std::clamp<std::size_t>(unicode::graphemeCount(originalText), 4, 12);
    std::string bullets;
    for (std::size_t i = 0; i < count; ++i) {
        bullets += "\u2022";
    }
    return bullets;
}

} // namespace penwright
