/*
 * Rewrites a value to fit hints in the control's texts, chosen by field type: a phone number may
 * keep only its digits or lose a leading North American country code, a website may shrink to its
 * host, a postal code is upper-cased and a name suffix loses its outer periods. format lowercases
 * the metadata once and passes it to the phone and website helpers, which test it by substring.
 * Every other type passes through unchanged.
 */
#include "fill/ValueFormatter.hpp"

#include "fields/UrlParts.hpp"
#include "model/UnicodeText.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace penwright {
namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Upper-cases with ICU's root locale, so the result does not depend on the user's locale: "sw1a
// 1aa" becomes "SW1A 1AA".
std::string uppercased(std::string_view text) {
    auto string = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    string.toUpper(icu::Locale::getRoot());
    std::string out;
    string.toUTF8String(out);
    return out;
}

// Trims only leading and trailing periods: "Jr." gives "Jr", "Ph.D." gives "Ph.D", and a value
// made only of periods gives an empty string.
std::string withoutEdgePeriods(std::string_view text) {
    const auto first = text.find_first_not_of('.');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of('.');
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::string ValueFormatter::format(std::string_view value, FieldType type,
                                   std::string_view metadata) {
    switch (type) {
    case FieldType::nameSuffix:
        return withoutEdgePeriods(value);
    case FieldType::phone:
    case FieldType::secondaryPhone:
    case FieldType::workPhone:
        return formatPhone(value, unicode::lowercased(metadata));
    case FieldType::postalCode:
        return uppercased(value);
    case FieldType::website:
        return formatWebsite(value, unicode::lowercased(metadata));
    default:
        return std::string(value);
    }
}

std::string ValueFormatter::formatPhone(std::string_view value, std::string_view loweredMetadata) {
    // Checked first, so metadata asking for both digits only and no country code keeps the country
    // code.
    if (contains(loweredMetadata, "digits only") || contains(loweredMetadata, "numbers only")) {
        return numericCharacters(value);
    }
    if (contains(loweredMetadata, "no country code")) {
        std::string digits = numericCharacters(value);
        // A North American number written with its country code: eleven digits, the first "1".
        std::size_t count = 0;
        // Counts code points, not bytes, because the kept digits may be non-ASCII. "+1 (555)
        // 123-4567" gives "15551234567", which has eleven digits and a leading 1, so "5551234567"
        // is returned.
        for (std::size_t i = 0; i < digits.size(); ++count) {
            unicode::nextCodePoint(digits, i);
        }
        if (count == 11 && digits.front() == '1') {
            digits.erase(0, 1);
        }
        return digits;
    }
    return std::string(value);
}

std::string ValueFormatter::formatWebsite(std::string_view value,
                                          std::string_view loweredMetadata) {
    // Only metadata that mentions a domain and does not mention a URL asks for the bare host. A
    // value that does not parse, or has no host, passes through unchanged.
    if (!contains(loweredMetadata, "domain") || contains(loweredMetadata, "url")) {
        return std::string(value);
    }
    const auto url = UrlParts::parse(value);
    if (!url || !url->host) {
        return std::string(value);
    }
    return *url->host;
}

std::string ValueFormatter::numericCharacters(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = unicode::nextCodePoint(text, i);
        const auto category = u_charType(static_cast<UChar32>(c));
        if (category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
            category == U_OTHER_NUMBER) {
            // Copies the code point's original bytes, so superscripts and fractions (category No)
            // are kept as written.
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

} // namespace penwright
