#pragma once

#include "platform/Pasteboard.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::pasteboard_content {

// What a clipboard backend answers from its own data() and types(): the plain text as a string,
// every type that yields bytes as one item.
inline std::optional<std::string> plainText(PasteboardProviding& pasteboard) {
    const auto bytes = pasteboard.data(pasteboard_type::plainText);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

inline std::vector<PasteboardItem> everyType(PasteboardProviding& pasteboard) {
    PasteboardItem item;
    for (const auto& type : pasteboard.types()) {
        if (auto bytes = pasteboard.data(type)) {
            item.data.emplace_back(type, std::move(*bytes));
        }
    }
    if (item.data.empty()) {
        return {};
    }
    return {item};
}

// The one item a plain string is written as.
inline std::vector<PasteboardItem> textItems(std::string_view text) {
    return {PasteboardItem{{{std::string(pasteboard_type::plainText),
                             std::vector<std::uint8_t>(text.begin(), text.end())}}}};
}

} // namespace penwright::pasteboard_content
