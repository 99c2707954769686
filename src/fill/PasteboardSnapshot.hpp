#pragma once

#include "platform/Pasteboard.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace penwright {

// One saved pasteboard item: each of its types with the bytes it held, in the item's order, so
// that the user's content can be put back after a paste.
struct PasteboardSnapshot {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> data;

    // Types that yielded no bytes are already absent from the item and stay absent here.
    static PasteboardSnapshot of(const PasteboardItem& item) {
        return PasteboardSnapshot{item.data};
    }
    PasteboardItem item() const { return PasteboardItem{data}; }

    friend bool operator==(const PasteboardSnapshot&, const PasteboardSnapshot&) = default;
};

} // namespace penwright
