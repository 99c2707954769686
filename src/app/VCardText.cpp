/*
 * Turns raw vCard property values into text: splitting at unescaped separators, resolving
 * backslash escapes, decoding quoted-printable bytes, re-encoding Latin-1 and replacing broken
 * UTF-8. splitUnescaped returns views into its input, so its parts are valid only while that input
 * is.
 */
#include "app/VCardText.hpp"

#include "model/UnicodeText.hpp"

namespace penwright::vcard {
namespace {

// -1 tells decodeQuotedPrintable that the escape is malformed.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::vector<std::string_view> splitUnescaped(std::string_view value, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            // Skipping one character means "a\;b;c" splits into "a\;b" and "c"; a trailing
            // backslash just ends the loop.
            ++i; // the escaped character never separates
        } else if (value[i] == separator) {
            parts.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    // A trailing separator leaves an empty last part ("a;" gives "a" and ""), and empty input
    // gives one empty part.
    parts.push_back(value.substr(std::min(start, value.size())));
    return parts;
}

std::string unescape(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash that ends the value is kept as written.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            text.push_back(raw[i]);
            continue;
        }
        const char escaped = raw[i + 1];
        switch (escaped) {
        case 'n':
        case 'N':
            text.push_back('\n');
            ++i;
            break;
        case '\\':
        case ',':
        case ';':
        case ':':
            text.push_back(escaped);
            ++i;
            break;
        default:
            // Not an escape vCard defines (a Windows path, say): keep the backslash.
            text.push_back('\\');
            break;
        }
    }
    return text;
}

std::string decodeQuotedPrintable(std::string_view encoded) {
    std::string bytes;
    bytes.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // Two characters must follow the '=': "=4F" gives byte 4*16+15 = 79, while a final "=4" is
        // copied as written.
        if (encoded[i] == '=' && i + 2 < encoded.size()) {
            const int high = hexDigit(encoded[i + 1]);
            const int low = hexDigit(encoded[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(encoded[i]);
    }
    return bytes;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Each byte becomes the code point of the same value; bytes from 0x80 up take two UTF-8
        // bytes.
        unicode::appendCodePoint(text, static_cast<char32_t>(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string validUtf8(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = unicode::nextCodePoint(text, i);
        // nextCodePoint advances `i`; a replacement is written as U+FFFD, and anything else is
        // copied as its original bytes.
        if (c == U'\uFFFD') {
            unicode::appendCodePoint(clean, c);
        } else {
            clean.append(text.substr(start, i - start));
        }
    }
    return clean;
}

} // namespace penwright::vcard
