#pragma once

#include <memory>
#include <string_view>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace penwright {

// An ICU regular expression compiled once and shared by all threads. Each search makes its own
// matcher, so concurrent searches are safe. A pattern that does not compile matches nothing.
class CompiledRegex {
public:
    CompiledRegex(std::string_view pattern, bool caseInsensitive);

    // True when the pattern matches anywhere in `text`.
    bool search(const icu::UnicodeString& text) const;

    bool isValid() const { return pattern_ != nullptr; }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

} // namespace penwright
