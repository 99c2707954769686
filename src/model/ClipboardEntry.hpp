#pragma once

#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/SemanticValue.hpp"
#include "model/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

// One captured copy.
struct ClipboardEntry {
    Uuid id;
    std::string originalText;
    std::optional<std::vector<std::uint8_t>> richText;
    std::vector<SemanticValue> values;
    Instant createdAt;
    std::optional<std::string> sourceApplicationName;
    std::optional<std::string> sourceBundleIdentifier;
    bool isPinned = false;
    bool isSensitive = false;
    std::optional<Uuid> groupID;
    bool wasTruncated = false;

    // The first value's type, or `unknown` when nothing was recognised.
    FieldType primaryType() const {
        return values.empty() ? FieldType::unknown : values.front().type;
    }
    bool hasMultipleValues() const { return values.size() >= 2; }

    // Bullets in place of a sensitive text when masking is on: one per character, 4 to 12.
    std::string displayText(bool maskSensitive) const;

    friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

} // namespace penwright
