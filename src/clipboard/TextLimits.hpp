#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unicode/brkiter.h>

// Size limits applied to copied text before it is examined.
namespace penwright::clipboard {

// The text as valid UTF-8: every ill-formed byte sequence becomes U+FFFD.
std::string repairedUtf8(std::string_view bytes);

struct ByteLimitedText {
    std::string text;
    bool wasTruncated = false;
};

// At most `maxBytes` leading bytes of `text`, repaired, so a character cut in half becomes U+FFFD.
ByteLimitedText limitedToBytes(std::string_view text, std::size_t maxBytes);

// Cuts texts after a number of user-perceived characters (grapheme clusters). The break iterator
// is made on first need and reused; one instance must not be shared between threads.
class GraphemePrefix {
public:
    // The leading `maxGraphemes` characters of `text` (a view into it); `text` must be valid UTF-8.
    std::string_view operator()(std::string_view text, std::size_t maxGraphemes);

private:
    std::unique_ptr<icu::BreakIterator> iterator_;
};

} // namespace penwright::clipboard
