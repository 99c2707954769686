/*
 * Runs SensitiveMask::value over a table of cases, each giving an input, whether masking is on and
 * the exact display string expected. With masking on, a value holding an at sign becomes four
 * bullets plus everything from its first at sign. Any other value becomes six bullets plus its
 * last four characters, or all of them when it is shorter, counted as grapheme clusters rather
 * than bytes or code points. With masking off the value comes back unchanged.
 */
#include "clipboard/SensitiveMask.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace penwright {
namespace {

// Bullet characters used as the mask: four go before an at sign, and six go before a kept tail or
// stand alone for an empty value.
const std::string four = "\u2022\u2022\u2022\u2022";
const std::string six = four + "\u2022\u2022";

struct MaskCase {
    const char* what;
    std::string value;
    bool shouldMask;
    std::string expected;
};

// Lets gtest name a failing parameter by its description instead of dumping the struct's bytes.
void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.what;
}

class SensitiveMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SensitiveMaskTest, MasksValueForDisplay) {
    const MaskCase& c = GetParam();
    // Compares whole strings, so the exact bullet count and the kept tail are both checked.
    EXPECT_EQ(SensitiveMask::value(c.value, c.shouldMask), c.expected);
}

// In the grapheme case, each of the last three clusters before the exclamation mark is two code
// points, so counting code points would keep only part of them; "Zürich Straße" keeps "raße", four
// characters but more than four bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SensitiveMaskTest,
    ::testing::Values(MaskCase{"email keeps its domain", "jane.doe@example.com", true,
                               four + "@example.com"},
                      MaskCase{"text from the first at sign", "a@b@c", true, four + "@b@c"},
                      MaskCase{"at sign at the start", "@handle", true, four + "@handle"},
                      MaskCase{"ten digits keep the last four", "5551234567", true, six + "4567"},
                      MaskCase{"exactly four characters", "1234", true, six + "1234"},
                      MaskCase{"two characters stay whole", "42", true, six + "42"},
                      MaskCase{"empty value", "", true, six},
                      MaskCase{"last four are grapheme clusters",
                               "ID x\U0001F44D\U0001F3FD\U0001F1EC\U0001F1E7e\u0301!", true,
                               six + "\U0001F44D\U0001F3FD\U0001F1EC\U0001F1E7e\u0301!"},
                      MaskCase{"multibyte text", "Zürich Straße", true, six + "raße"},
                      MaskCase{"masking off returns an email", "jane.doe@example.com", false,
                               "jane.doe@example.com"},
                      MaskCase{"masking off returns a number", "5551234567", false, "5551234567"}));

} // namespace
} // namespace penwright
