// The value detectors of TextClassifier. Each receives a normalised, non-empty text.
//
// Lengths are counted in user-perceived characters (grapheme clusters), and per-character
// tests look at the first code point of each, so "José" spelt with a combining accent is four
// letters. Tests for "contains a letter/digit" look at every code point.
#include "fields/CharacterClasses.hpp"
#include "fields/CompiledRegex.hpp"
#include "fields/GraphemeLeaders.hpp"
#include "fields/TextClassifier.hpp"
#include "fields/UrlParts.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <array>

namespace penwright {
namespace {

icu::UnicodeString toUnicodeString(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

template <class Predicate>
bool anyCodePoint(std::string_view text, Predicate predicate) {
    for (std::size_t i = 0; i < text.size();) {
        if (predicate(unicode::nextCodePoint(text, i))) {
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> spaceSeparatedPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view piece = text.substr(0, space);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (space == std::string_view::npos) {
            break;
        }
        text.remove_prefix(space + 1);
    }
    return pieces;
}

// Removes leading and trailing punctuation (Unicode P*) code points.
std::string_view trimmedOfPunctuation(std::string_view piece) {
    std::size_t begin = 0;
    while (begin < piece.size()) {
        std::size_t next = begin;
        if (!unicode::isPunctuation(unicode::nextCodePoint(piece, next))) {
            break;
        }
        begin = next;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < piece.size();) {
        if (!unicode::isPunctuation(unicode::nextCodePoint(piece, i))) {
            end = i;
        }
    }
    return piece.substr(begin, end - begin);
}

} // namespace

bool TextClassifier::isEmail(std::string_view text) {
    static const CompiledRegex pattern(
        R"re(^[A-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?(?:\.[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?)+$)re",
        true);
    // Every match needs an "@"; skip the regex engine for the many texts without one.
    if (text.find('@') == std::string_view::npos) {
        return false;
    }
    const icu::UnicodeString string = toUnicodeString(text);
    return pattern.search(string);
}

bool TextClassifier::isPhone(std::string_view text) {
    constexpr std::string_view allowed = "+-(). /0123456789";
    // Only ASCII digits pass this test, so they are the only numeric characters left to count.
    if (!std::all_of(text.begin(), text.end(),
                     [&](char c) { return allowed.find(c) != std::string_view::npos; })) {
        return false;
    }
    const auto digits =
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits >= 7 && digits <= 15;
}

bool TextClassifier::isURL(std::string_view text) {
    const auto parts = UrlParts::parse(text);
    if (!parts || !parts->host || parts->host->find('.') == std::string::npos) {
        return false;
    }
    const std::string scheme = unicode::lowercased(parts->scheme);
    return scheme == "http" || scheme == "https";
}

bool TextClassifier::isOrderNumber(std::string_view text) {
    static const CompiledRegex labelled(
        R"re(^#?(?:order|ord|confirmation|purchase)[ :#-]*(?=[A-Z0-9-]*\d)[A-Z0-9-]{3,}$)re", true);
    static const CompiledRegex prefixed(R"re(^#?[A-Z]{1,5}[- ]?\d{4,}$)re", true);
    const icu::UnicodeString string = toUnicodeString(text);
    return labelled.search(string) || prefixed.search(string);
}

bool TextClassifier::isSerialNumber(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact),
                 [](char c) { return c != ' '; });
    const std::u32string characters = unicode::graphemeLeaders(compact);
    if (characters.size() < 8 || characters.size() > 32) {
        return false;
    }
    if (!anyCodePoint(compact, unicode::isLetter) ||
        !anyCodePoint(compact, unicode::isDecimalDigit)) {
        return false;
    }
    return std::all_of(characters.begin(), characters.end(), [](char32_t c) {
        return unicode::isLetter(c) || unicode::isNumeric(c) || c == U'-' || c == U'_';
    });
}

bool TextClassifier::isAddress(std::string_view text) {
    static constexpr std::array<std::string_view, 21> streetWords{
        "street", "st",    "avenue", "ave",     "road", "rd",      "boulevard",
        "blvd",   "lane",  "ln",     "drive",   "dr",   "court",   "ct",
        "way",    "place", "pl",     "parkway", "pkwy", "terrace", "trail",
    };
    if (!anyCodePoint(text, unicode::isDecimalDigit)) {
        return false;
    }
    const std::string lowered = unicode::lowercased(text);
    for (const std::string_view piece : spaceSeparatedPieces(lowered)) {
        const std::string_view word = trimmedOfPunctuation(piece);
        if (std::find(streetWords.begin(), streetWords.end(), word) != streetWords.end()) {
            return true;
        }
    }
    return false;
}

bool TextClassifier::isCompany(std::string_view text) {
    static constexpr std::array<std::string_view, 15> suffixes{
        "inc",  "inc.",    "llc", "l.l.c.", "corp", "corp.",      "corporation", "ltd",
        "ltd.", "company", "co.", "gmbh",   "plc",  "foundation", "partners",
    };
    const std::string lowered = unicode::lowercased(text);
    const std::string_view view = lowered;
    return std::any_of(suffixes.begin(), suffixes.end(), [&](std::string_view suffix) {
        // The end test has no word boundary on purpose: "Acme Inc" and "AcmeInc" both end so.
        if (view.ends_with(suffix)) {
            return true;
        }
        for (auto i = view.find(suffix); i != std::string_view::npos;
             i = view.find(suffix, i + 1)) {
            const std::size_t end = i + suffix.size();
            if (i > 0 && view[i - 1] == ' ' && end < view.size() && view[end] == ' ') {
                return true;
            }
        }
        return false;
    });
}

bool TextClassifier::isName(std::string_view text) {
    const auto pieces = spaceSeparatedPieces(text);
    if (pieces.size() < 2 || pieces.size() > 4) {
        return false;
    }
    return std::all_of(pieces.begin(), pieces.end(), [](std::string_view piece) {
        const std::u32string characters = unicode::graphemeLeaders(piece);
        if (characters.size() < 2 || !unicode::isUpperCase(characters.front())) {
            return false;
        }
        return std::all_of(characters.begin() + 1, characters.end(), [](char32_t c) {
            return unicode::isLetter(c) || c == U'-' || c == U'\'' || c == U'.';
        });
    });
}

} // namespace penwright
