/*
 * Decides whether a control's read-back text matches a written value: equal once whitespace is
 * collapsed, or else the same lowercased letters and digits in the same order.
 */
#include "fill/ValueReadBack.hpp"

#include "model/UnicodeText.hpp"

#include <string>
#include <unicode/uchar.h>

namespace penwright {
namespace {

std::string lettersAndDigits(std::string_view text) {
    const std::string lower = unicode::lowercased(text);
    std::string kept;
    for (std::size_t index = 0; index < lower.size();) {
        const char32_t c = unicode::nextCodePoint(lower, index);
        if (u_isalnum(static_cast<UChar32>(c))) {
            unicode::appendCodePoint(kept, c);
        }
    }
    return kept;
}

} // namespace

bool holdsWrittenValue(std::string_view read, std::string_view written) {
    if (unicode::isBlank(read)) {
        return false;
    }
    if (unicode::collapseWhitespace(read) == unicode::collapseWhitespace(written)) {
        return true;
    }
    // Written "5551234567" matches a read of "(555) 123-4567". A written value with no letters or
    // digits never matches by this test.
    const std::string kept = lettersAndDigits(written);
    return !kept.empty() && lettersAndDigits(read) == kept;
}

} // namespace penwright
