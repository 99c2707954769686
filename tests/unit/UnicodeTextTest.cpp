#include "model/UnicodeText.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

TEST(UnicodeText, TrimmedRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c :
         {Case{"", ""}, Case{" \n\t", ""}, Case{"a", "a"}, Case{"\u00A0 a b \u2003\n", "a b"},
          Case{"\u3000\u00E9t\u00E9\u2029", "\u00E9t\u00E9"}, Case{"x\xC3", "x\xC3"},
          Case{" \xE2\x80", "\xE2\x80"}}) {
        EXPECT_EQ(unicode::trimmed(c.in), c.out) << c.in;
    }
}

TEST(UnicodeText, CollapseAndLowercase) {
    EXPECT_EQ(unicode::collapseWhitespace(" First\u00A0\u00A0 name\n"), "First name");
    EXPECT_EQ(unicode::lowercased("\u00C9TAT \u0130"), "\u00E9tat i\u0307");
    EXPECT_EQ(unicode::graphemeCount("e\u0301a\U0001F1EC\U0001F1E7"), 3u);
}

} // namespace
} // namespace penwright
