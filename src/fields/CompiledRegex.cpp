/*
 * Compiles a UTF-8 pattern into an ICU pattern once, then runs unanchored searches that each make
 * a fresh matcher.
 */
#include "fields/CompiledRegex.hpp"

namespace penwright {

CompiledRegex::CompiledRegex(std::string_view pattern, bool caseInsensitive) {
    const auto source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        source, caseInsensitive ? uint32_t{UREGEX_CASE_INSENSITIVE} : uint32_t{0}, parseError,
        status));
    // On a compile error pattern_ stays null, so isValid is false and every search reports no
    // match.
    if (U_SUCCESS(status)) {
        pattern_ = std::move(compiled);
    }
}

bool CompiledRegex::search(const icu::UnicodeString& text) const {
    if (!pattern_) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a reference to `text`, which outlives it here.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(text, status));
    // Any ICU failure, whether in creating the matcher or in find, counts as no match rather than
    // as an error.
    if (U_FAILURE(status) || !matcher) {
        return false;
    }
    const bool found = matcher->find(status) != 0;
    return U_SUCCESS(status) && found;
}

} // namespace penwright
