#pragma once

#include <string>
#include <string_view>

// Unicode-aware text helpers shared by every layer. All texts are UTF-8.
namespace penwright::unicode {

// True for characters with the Unicode White_Space property (line breaks and tabs included).
bool isWhitespace(char32_t c);

// No-break spaces become spaces, runs of white space collapse to one space, both ends trimmed.
std::string collapseWhitespace(std::string_view text);

// Removes white space and line breaks from both ends.
std::string trimmed(std::string_view text);

// True when nothing but white space and line breaks remains.
inline bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

// The Unicode default lower-case mapping (locale-independent).
std::string lowercased(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view text);

// Decodes one code point at `index`, advancing it; malformed bytes decode as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& index);

void appendCodePoint(std::string& out, char32_t c);

// Whether `text` is well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view text);

} // namespace penwright::unicode
