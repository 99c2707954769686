/*
 * Masks one value for display. Without masking the value comes back as it is. With an "@" in it,
 * four bullets replace everything before the first "@". Otherwise six bullets go before the last
 * four grapheme clusters, which an ICU character break iterator finds by walking back from the end
 * of the text.
 */
#include "clipboard/SensitiveMask.hpp"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace penwright {
namespace {

constexpr std::string_view addressBullets = "\u2022\u2022\u2022\u2022";
constexpr std::string_view trailingBullets = "\u2022\u2022\u2022\u2022\u2022\u2022";

// The last `count` user-perceived characters of `text`, or all of it when it is shorter.
std::string_view lastCharacters(std::string_view text, std::size_t count) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        return text;
    }
    // A UTF-8 UText indexes by byte offset, so boundaries need no conversion.
    UText utf8 = UTEXT_INITIALIZER;
    utext_openUTF8(&utf8, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return text;
    }
    iterator->setText(&utf8, status);
    utext_close(&utf8);
    if (U_FAILURE(status)) {
        return text;
    }
    // Walks back one boundary per character, starting from the end. For "1234567890" and a count
    // of 4, last() gives 10 and four steps reach 6, which leaves "7890". A text with fewer
    // characters than the count reaches DONE and comes back whole; a count of 0 leaves the empty
    // tail.
    int32_t start = iterator->last();
    for (std::size_t taken = 0; taken < count; ++taken) {
        const int32_t previous = iterator->previous();
        if (previous == icu::BreakIterator::DONE) {
            return text;
        }
        start = previous;
    }
    return text.substr(static_cast<std::size_t>(start));
}

} // namespace

std::string SensitiveMask::value(std::string_view value, bool shouldMask) {
    if (!shouldMask) {
        return std::string(value);
    }
    if (const auto at = value.find('@'); at != std::string_view::npos) {
        std::string masked(addressBullets);
        masked += value.substr(at);
        return masked;
    }
    std::string masked(trailingBullets);
    masked += lastCharacters(value, visibleTrailingCharacters);
    return masked;
}

} // namespace penwright
