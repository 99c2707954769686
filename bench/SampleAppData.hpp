/*
 * Builds an AppData for benchmarks: the first profile gets a value for every FieldType, then
 * `entries` clipboard entries share one long text and carry two semantic values each.
 */
#pragma once

#include "model/AppData.hpp"

#include <string>

namespace penwright::bench {

// A vault-like record: both profiles filled in and `entries` clipboard entries of ~1 KB text.
inline AppData sampleAppData(std::size_t entries) {
    AppData data = AppData::makeNew(Instant{700000000.25});
    for (FieldType type : allCases<FieldType>()) {
        data.profiles[0].values[type] = "Value for " + std::string(rawValue(type));
    }
    // Whole sentences are appended until the text reaches 1000 bytes, so it ends a little past
    // that length.
    std::string text;
    while (text.size() < 1000) {
        text += "Order #A12-345 shipped to 17 Maple Street, Leeds \u2014 call +44 113 496 0000. ";
    }
    for (std::size_t i = 0; i < entries; ++i) {
        ClipboardEntry entry;
        entry.id = Uuid::random();
        // The index suffix keeps every entry's text distinct.
        entry.originalText = text + std::to_string(i);
        // Times rise 0.731 s per entry, so the last entry is the newest, e.g. entry 2 at
        // 700000001.462.
        entry.createdAt = Instant{700000000.0 + static_cast<double>(i) * 0.731};
        entry.values.push_back(
            SemanticValue{Uuid::random(), FieldType::orderNumber, "A12-345", 85});
        entry.values.push_back(
            SemanticValue{Uuid::random(), FieldType::phone, "+44 113 496 0000", 70});
        entry.sourceApplicationName = "Mail";
        entry.sourceBundleIdentifier = "org.example.mail";
        data.clipboard.push_back(std::move(entry));
    }
    return data;
}

} // namespace penwright::bench
