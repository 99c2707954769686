#include "fields/GraphemeLeaders.hpp"

#include "model/UnicodeText.hpp"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace penwright::unicode {
namespace {

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Creating a break iterator costs far more than using one; each thread keeps its own because
// an iterator holds per-text state.
icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();
    return iterator.get();
}

} // namespace

std::u32string graphemeLeaders(std::string_view text) {
    std::u32string leaders;
    if (isAscii(text)) {
        // In ASCII only CR LF joins two code points into one character.
        leaders.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            leaders.push_back(static_cast<char32_t>(text[i]));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        }
        return leaders;
    }
    const auto string = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::BreakIterator* breaks = characterBreaks();
    if (breaks == nullptr) {
        // Without break data, fall back to code points.
        for (std::size_t i = 0; i < text.size();) {
            leaders.push_back(nextCodePoint(text, i));
        }
        return leaders;
    }
    breaks->setText(string);
    for (int32_t start = breaks->first();
         start != icu::BreakIterator::DONE && start < string.length(); start = breaks->next()) {
        leaders.push_back(static_cast<char32_t>(string.char32At(start)));
    }
    return leaders;
}

} // namespace penwright::unicode
