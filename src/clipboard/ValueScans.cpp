#include "clipboard/ValueScans.hpp"

#include "model/UnicodeText.hpp"

#include <array>
#include <memory>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace penwright::clipboard {
namespace {

struct ScanPattern {
    FieldType type;
    // Absent when the pattern did not compile.
    std::unique_ptr<icu::RegexPattern> pattern;
};

std::unique_ptr<icu::RegexPattern> compileCaseInsensitive(std::string_view source) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                       source.data(), static_cast<int32_t>(source.size()))),
                                   UREGEX_CASE_INSENSITIVE, parseError, status));
    return U_SUCCESS(status) ? std::move(pattern) : nullptr;
}

// Compiled once; a compiled pattern is immutable and may hand out matchers on any thread.
const std::array<ScanPattern, 4>& scanPatterns() {
    static const std::array<ScanPattern, 4> patterns{{
        // The plain address pattern, plus one condition that changes no result: a match starts
        // where a run of address characters starts, or where the previous match ended (\G). Any
        // later start in the same run would end at the same character, so it fails or is not
        // leftmost; ruling it out keeps long runs from being retried at every position.
        {FieldType::email,
         compileCaseInsensitive(
             R"((?:(?<![A-Z0-9.!#$%&'*+/=?^_`{|}~-])|\G)[A-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?(?:\.[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?)+)")},
        // The stored value keeps the announcing word ("Order #A12345"), not just the number.
        {FieldType::orderNumber,
         compileCaseInsensitive(
             R"((?<![A-Z0-9])#?(?:ORD(?:ER)?|CONFIRMATION|PURCHASE)[ :#-]*(?=[A-Z0-9-]*\d)[A-Z0-9-]{3,})")},
        {FieldType::serialNumber,
         compileCaseInsensitive(R"(\b(?:SN|SERIAL|IMEI|SERVICE TAG)[ :#-]*[A-Z0-9_-]{6,32}\b)")},
        {FieldType::website, compileCaseInsensitive(R"(https?://[^\s<>]+)")},
    }};
    return patterns;
}

void appendMatches(const icu::RegexPattern& pattern, const icu::UnicodeString& text, FieldType type,
                   std::vector<ScannedValue>& out) {
    UErrorCode status = U_ZERO_ERROR;
    // A matcher of our own per search; it refers to `text`, which outlives it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status) || !matcher) {
        return;
    }
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status)) {
            return;
        }
        // Offsets are UTF-16 units: take the substring before converting back to UTF-8.
        std::string match;
        text.tempSubStringBetween(start, end).toUTF8String(match);
        out.push_back({type, unicode::trimmed(match)});
    }
}

} // namespace

std::vector<ScannedValue> scanValues(std::string_view text) {
    std::vector<ScannedValue> found;
    const auto utf16 = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (const ScanPattern& scan : scanPatterns()) {
        // Without an "@" no address can match; most copies have none.
        if (scan.type == FieldType::email && text.find('@') == std::string_view::npos) {
            continue;
        }
        if (scan.pattern) {
            appendMatches(*scan.pattern, utf16, scan.type, found);
        }
    }
    return found;
}

} // namespace penwright::clipboard
