/*
 * Implements the UTF-8 text helpers on top of ICU. Code points are decoded and encoded with ICU's
 * UTF-8 macros, and white space is judged by the White_Space property. Lower-casing and grapheme
 * counting convert to ICU strings. collapseWhitespace and trimmed walk the bytes code point by
 * code point and copy characters as their original bytes, while isValidUtf8 checks the bytes by
 * hand.
 */
#include "model/UnicodeText.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace penwright::unicode {

bool isWhitespace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

// U8_NEXT reads from `index` up to the text's end and moves past the consumed bytes even when they
// are malformed, so loops that call this keep advancing.
char32_t nextCodePoint(std::string_view text, std::size_t& index) {
    UChar32 c = 0;
    auto i = static_cast<int32_t>(index);
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    index = static_cast<std::size_t>(i);
    // ICU signals a malformed sequence with a negative value.
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Encodes into a stack buffer first, so a value ICU rejects (a surrogate or one above U+10FFFF)
// appends nothing rather than a partial sequence.
void appendCodePoint(std::string& out, char32_t c) {
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
    if (error) {
        return;
    }
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// A run of white space only sets a flag. The single space is written before the next visible
// character, and only when something precedes it, so leading and trailing runs vanish: " a \t b "
// gives "a b".
std::string collapseWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = nextCodePoint(text, i);
        if (c == U'\u00A0' || isWhitespace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out.push_back(' ');
            pendingSpace = false;
        }
        // Malformed bytes decode as U+FFFD and are written as that character's encoding; every
        // other character is copied as its original bytes.
        if (c == U'\uFFFD') {
            appendCodePoint(out, c);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

// Decoding forward, malformed bytes come back as U+FFFD, which is not white space, so they stop
// the leading scan.
std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!isWhitespace(nextCodePoint(text, next))) {
            break;
        }
        begin = next;
    }
    // From the end backwards, so a long text costs only its trailing white space.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto end = static_cast<int32_t>(text.size());
    // U8_PREV steps back one code point without going below `begin`, so the two scans never cross.
    // A malformed tail decodes negative and ends trimming there.
    while (end > static_cast<int32_t>(begin)) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, static_cast<int32_t>(begin), previous, c);
        if (c < 0 || !isWhitespace(static_cast<char32_t>(c))) {
            break;
        }
        end = previous;
    }
    // For an all-white-space text, begin reaches the end and the result is empty.
    return std::string(text.substr(begin, static_cast<std::size_t>(end) - begin));
}

// The root locale gives the language-neutral mapping, so "I" becomes "i" whatever the user's
// locale.
std::string lowercased(std::string_view text) {
    auto string = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    string.toLower(icu::Locale::getRoot());
    std::string out;
    string.toUTF8String(out);
    return out;
}

// A character break iterator yields cluster boundaries; each next() before DONE ends one cluster,
// so "e" followed by a combining accent counts 1.
std::size_t graphemeCount(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const auto string = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // If ICU cannot build the iterator, this falls back to counting code points, which can exceed
    // the grapheme count.
    if (U_FAILURE(status) || !iterator) {
        return static_cast<std::size_t>(string.countChar32());
    }
    iterator->setText(string);
    std::size_t count = 0;
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

bool isValidUtf8(std::string_view text) {
    // ASCII is skipped a word at a time: vault documents are mostly ASCII.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            // The mask keeps each byte's top bit, so zero means all eight bytes are ASCII. memcpy
            // reads the word without needing alignment.
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        // Lead bytes C0, C1 and F5 to FF never start a valid sequence; C0 and C1 could only begin
        // overlong two-byte forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0 the second byte must be at least A0, so no overlong three-byte form passes.
            // After ED it must be at most 9F, so no surrogate passes.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0 the second byte must be at least 90, so no overlong four-byte form passes.
            // After F4 it must be at most 8F, so nothing beyond U+10FFFF passes.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Length is checked before p[1] is read, so a sequence cut off at the end is rejected
        // without reading past the text.
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
            return false;
        }
        // The third and fourth bytes only need to be continuation bytes, 80 to BF.
        for (std::size_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

} // namespace penwright::unicode
