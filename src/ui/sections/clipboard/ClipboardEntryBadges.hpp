#pragma once

#include "model/ClipboardEntry.hpp"

#include <QString>
#include <string_view>
#include <vector>

namespace penwright::ui {

// One of the marks a clipboard row carries after its text.
struct EntryBadge {
    std::string_view symbol;
    QString text;
    // The count of extracted values, which opens the inspector.
    bool isValueCount = false;
};

struct EntryTraits {
    bool richText = false;
    bool truncated = false;
    bool record = false;
    bool sensitive = false;
    long long valueCount = 0;
};

EntryTraits traitsOf(const ClipboardEntry& entry);

// "Rich text", "Truncated", "Record", "Sensitive" where they apply, then the count of values.
std::vector<EntryBadge> entryBadges(const EntryTraits& traits);

// "<n> values".
QString valueCountText(long long count);

// The count badge's help.
QString valueCountHelp();

} // namespace penwright::ui
