/*
 * Checks two helpers of field classification: unicode::graphemeLeaders, which keeps the first code
 * point of each user-perceived character, and CompiledRegex, which searches anywhere in a text,
 * optionally ignoring case, and matches nothing when its pattern does not compile.
 */
#include "fields/CompiledRegex.hpp"
#include "fields/GraphemeLeaders.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

TEST(GraphemeLeaders, OneEntryPerUserPerceivedCharacter) {
    struct Case {
        std::string text;
        std::u32string leaders;
    };
    // \r\n counts as one character led by \r; in the other multi-code-point cases only the first
    // code point stays, and text with one code point per character comes back unchanged.
    const Case cases[] = {
        {"", U""},
        {"abc", U"abc"},
        {"a\r\nb", U"a\rb"},
        {"Jose\u0301", U"Jose"},
        {"\u00C5ngstr\u00F6m", U"\u00C5ngstr\u00F6m"},
        {"\U0001F469\u200D\U0001F4BB!", U"\U0001F469!"},
        {"\U0001F1EC\U0001F1E7x", U"\U0001F1ECx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::graphemeLeaders(c.text), c.leaders) << c.text;
    }
}

TEST(CompiledRegex, SearchesAnywhereAndHonoursCase) {
    // The second argument asks for case-insensitive matching, as the upper-case match below shows.
    const CompiledRegex insensitive("b\\d+", true);
    const CompiledRegex sensitive("b\\d+", false);
    ASSERT_TRUE(insensitive.isValid());
    const icu::UnicodeString upper("xxB12yy");
    const icu::UnicodeString none("xxb");
    EXPECT_TRUE(insensitive.search(upper));
    EXPECT_FALSE(sensitive.search(upper));
    EXPECT_FALSE(insensitive.search(none));
}

TEST(CompiledRegex, PatternThatDoesNotCompileMatchesNothing) {
    // isValid reports the failed compile, and search then finds nothing, even in text that spells
    // out the pattern itself.
    const CompiledRegex broken("([a-z", false);
    EXPECT_FALSE(broken.isValid());
    const icu::UnicodeString text("[a-z");
    EXPECT_FALSE(broken.search(text));
}

} // namespace
} // namespace penwright
