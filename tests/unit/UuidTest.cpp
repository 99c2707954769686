/*
 * Checks how Uuid is generated, written and parsed. Random ids are version 4, with upper-case
 * 36-character text that parses back to an equal Uuid. parse accepts either case but rejects text
 * with the wrong length, grouping or digits.
 */
#include "model/Uuid.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

TEST(Uuid, RandomIsVersion4UpperCaseAndRoundTrips) {
    const Uuid id = Uuid::random();
    const std::string text = id.string();
    ASSERT_EQ(text.size(), 36u);
    // Index 14 holds the version digit and index 19 the variant digit, which must be one of 8, 9,
    // A or B.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
    for (char c : text) {
        EXPECT_FALSE(c >= 'a' && c <= 'z') << text;
    }
    EXPECT_EQ(Uuid::parse(text), id);
    EXPECT_NE(Uuid::random(), id);
}

TEST(Uuid, ParseAcceptsEitherCaseAndRejectsMalformed) {
    const auto upper = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const auto lower = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(lower->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Rejected: empty text, no hyphens, one digit short or one too many, a non-hex digit, and a
    // hyphen one place off.
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
          "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}

} // namespace
} // namespace penwright
