/*
 * Orders version texts character by character, except that digit runs met on both sides are
 * compared as whole numbers.
 */
#include "update/NumericVersion.hpp"

#include <cstddef>

namespace penwright {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digit run starting at `at` without its leading zeros; `at` moves past the run.
std::string_view digitRun(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    std::string_view run = text.substr(start, at - start);
    // At least one digit stays, so "000" becomes "0" rather than empty.
    while (run.size() > 1 && run.front() == '0') {
        run.remove_prefix(1);
    }
    return run;
}

} // namespace

std::strong_ordering compareNumerically(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            const std::string_view a = digitRun(left, i);
            const std::string_view b = digitRun(right, j);
            // With leading zeros gone, a longer run is a larger number: "10" beats "9" on length
            // alone, so "1.10" > "1.9"; runs of equal length compare digit by digit.
            if (a.size() != b.size()) {
                return a.size() <=> b.size();
            }
            if (const auto order = a.compare(b) <=> 0; order != 0) {
                return order;
            }
            continue;
        }
        if (left[i] != right[j]) {
            // Other characters compare as unsigned bytes, so bytes above 127 sort after ASCII.
            return static_cast<unsigned char>(left[i]) <=> static_cast<unsigned char>(right[j]);
        }
        ++i;
        ++j;
    }
    // When one text is a prefix of the other, the longer one is greater: "1.0" > "1".
    if (i < left.size()) {
        return std::strong_ordering::greater;
    }
    return j < right.size() ? std::strong_ordering::less : std::strong_ordering::equal;
}

} // namespace penwright
