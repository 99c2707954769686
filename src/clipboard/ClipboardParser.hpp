#pragma once

#include "model/ClipboardEntry.hpp"
#include "model/Instant.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright {

// Turns one copied text into a clipboard entry holding the typed values found in it: a copied
// table row, tab-separated label/value pairs, labelled lines, bare values, and e-mail addresses,
// order and serial numbers and web addresses anywhere in the text. Pure and thread-safe.
class ClipboardParser {
public:
    ClipboardParser() = delete;

    // Longest text kept, in UTF-8 bytes.
    static constexpr std::size_t maxKeptBytes = 1'000'000;
    // Characters (grapheme clusters) of the trimmed text examined for values.
    static constexpr std::size_t maxHeadCharacters = 8'192;
    // Lines of the examined text read, empty ones counted.
    static constexpr std::size_t maxLines = 500;
    // Characters read of each line.
    static constexpr std::size_t maxLineCharacters = 4'096;
    // Characters of the examined text used for the fallback value.
    static constexpr std::size_t maxFallbackCharacters = 4'096;

    // Confidence of every recognised value; an unrecognised fallback value gets 0.
    static constexpr std::int64_t recognisedConfidence = 100;
    static constexpr std::int64_t unrecognisedConfidence = 0;

    // Absent when the text is nothing but white space; otherwise an entry with at least one value.
    static std::optional<ClipboardEntry> parse(std::string_view text,
                                               std::optional<std::vector<std::uint8_t>> richText,
                                               std::optional<std::string> sourceApplicationName,
                                               std::optional<std::string> sourceBundleIdentifier,
                                               Instant createdAt);
};

} // namespace penwright
