/*
 * Bounds copied text before it is examined. repairedUtf8 rewrites bytes as valid UTF-8: it copies
 * well-formed sequences and puts the replacement character in place of each ill-formed one.
 * limitedToBytes cuts at a byte count and then repairs, so a character split by the cut never
 * survives half-formed. GraphemePrefix counts user-perceived characters with an ICU break iterator
 * that it creates once and reuses across calls.
 */
#include "clipboard/TextLimits.hpp"

#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace penwright::clipboard {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

} // namespace

std::string repairedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        if (data[i] < 0x80) {
            // Copy an ASCII run in one piece; copied text is mostly ASCII.
            const int32_t start = i;
            while (i < length && data[i] < 0x80) {
                ++i;
            }
            out.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        const int32_t start = i;
        UChar32 c = 0;
        // Consumes a maximal ill-formed subpart at once, as Unicode recommends for repair.
        U8_NEXT(data, i, length, c);
        // A negative code point marks an ill-formed sequence. U8_NEXT has already moved `i` past
        // it, so each such sequence yields exactly one replacement.
        if (c < 0) {
            out.append(replacementCharacter);
        } else {
            out.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

ByteLimitedText limitedToBytes(std::string_view text, std::size_t maxBytes) {
    // Text within the limit is still repaired, so every result is valid UTF-8. For "é" (two bytes)
    // with maxBytes 1, only the lead byte is kept and becomes one replacement, with wasTruncated
    // set.
    if (text.size() <= maxBytes) {
        return {repairedUtf8(text), false};
    }
    return {repairedUtf8(text.substr(0, maxBytes)), true};
}

std::string_view GraphemePrefix::operator()(std::string_view text, std::size_t maxGraphemes) {
    // Every character takes at least one byte.
    if (text.size() <= maxGraphemes) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Created on the first call that gets this far. A failed creation is dropped, so the next call
    // tries again, and this call returns the text whole.
    if (!iterator_) {
        iterator_.reset(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !iterator_) {
            iterator_.reset();
            return text;
        }
    }
    // A UTF-8 UText indexes by byte offset, so boundaries need no conversion.
    UText utf8 = UTEXT_INITIALIZER;
    utext_openUTF8(&utf8, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return text;
    }
    iterator_->setText(&utf8, status);
    utext_close(&utf8);
    if (U_FAILURE(status)) {
        return text;
    }
    // Counting starts from offset 0. For example, "e", a combining accent and "x" take four bytes;
    // with maxGraphemes 1 the first boundary is byte 3, so the accent stays with its letter.
    iterator_->first();
    int32_t end = 0;
    for (std::size_t count = 0; count < maxGraphemes; ++count) {
        end = iterator_->next();
        // The text holds fewer characters than asked, so the whole text is the prefix.
        if (end == icu::BreakIterator::DONE) {
            return text;
        }
    }
    return text.substr(0, static_cast<std::size_t>(end));
}

} // namespace penwright::clipboard
