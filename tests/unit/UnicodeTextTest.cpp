#include "model/UnicodeText.hpp"

#include <gtest/gtest.h>
#include <string>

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

TEST(UnicodeText, TellsMalformedUtf8FromWellFormed) {
    // Each sequence alone, and after eight ASCII bytes (checked a word at a time).
    for (const std::string_view good : {"caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80", "",
                                        "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xE0\xA0\x80"}) {
        EXPECT_TRUE(unicode::isValidUtf8(good));
        EXPECT_TRUE(unicode::isValidUtf8("01234567" + std::string(good)));
    }
    for (const std::string_view bad :
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80",
          "\xF0\x8F\xBF\xBF", "\xC3", "\xE2\x80", "\x80", "\xFF", "\xF5\x80\x80\x80", "\xC3\x28"}) {
        const auto lead = static_cast<int>(static_cast<unsigned char>(bad[0]));
        EXPECT_FALSE(unicode::isValidUtf8(bad)) << "sequence starting " << lead;
        EXPECT_FALSE(unicode::isValidUtf8("01234567" + std::string(bad))) << "after ASCII " << lead;
        EXPECT_FALSE(unicode::isValidUtf8(std::string(bad) + "01234567"))
            << "before ASCII " << lead;
    }
}

} // namespace
} // namespace penwright
