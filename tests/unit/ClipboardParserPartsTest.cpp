/*
 * Unit tests for the parser's building blocks: splitting a line into label and value, scanning
 * text for typed values, repairing ill-formed UTF-8, taking prefixes counted in user-perceived
 * characters, splitting at newlines and tabs, and a list that drops duplicate values. The PrintTo
 * overloads let GoogleTest show LabelledLine and ScannedValue readably in failure messages. One
 * test cross-checks the e-mail results of scanValues against a plain ICU regex search over 3000
 * generated texts.
 */
#include "clipboard/LabelledLine.hpp"
#include "clipboard/TextLimits.hpp"
#include "clipboard/TextLines.hpp"
#include "clipboard/UniqueValueList.hpp"
#include "clipboard/ValueScans.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <unicode/regex.h>

namespace penwright::clipboard {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must sit in the namespace of the
// printed type; a missing label prints as "no label" to tell it apart from an empty one.
void PrintTo(const LabelledLine& line, std::ostream* out) {
    *out << (line.label ? "\"" + *line.label + "\"" : std::string("no label")) << " / \""
         << line.value << '"';
}

void PrintTo(const ScannedValue& value, std::ostream* out) {
    *out << rawValue(value.type) << " \"" << value.text << '"';
}

namespace {

using FT = FieldType;

// A separator followed by nothing or only whitespace gives no label, and the whole line stays as
// the value.
TEST(SplitLabelledLine, SplitsOnlyAtALabelWithAValue) {
    struct Case {
        std::string line;
        LabelledLine expected;
    };
    const std::vector<Case> cases{
        {"Email: jane@example.com", {"Email", "jane@example.com"}},
        {"Phone\t555-1234", {"Phone", "555-1234"}},
        {"Zip = 90210", {"Zip", "90210"}},
        // Separators in order: the colon wins over a later "=".
        {"Email: a=b", {"Email", "a=b"}},
        // Only the first separator splits; the rest stays in the value.
        {"Email::x", {"Email", ":x"}},
        // Separators at the very start are skipped.
        {": Email: x", {"Email", "x"}},
        {"::Email:x", {"Email", "x"}},
        // The colon gives no label here, the equals sign does.
        {"Note: Email = someone", {"Note: Email", "someone"}},
        {"12:30", {std::nullopt, "12:30"}},
        {"https://example.com", {std::nullopt, "https://example.com"}},
        {"Email:", {std::nullopt, "Email:"}},
        {"Email:  \t ", {std::nullopt, "Email:  \t "}},
        {"Nothing here", {std::nullopt, "Nothing here"}},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(splitLabelledLine(line), expected) << line;
    }
}

// Within one type, matches keep their text order; across types the mixed cases show e-mails first,
// then order numbers, then websites. "x@y" is not an address because the domain needs a dot.
TEST(ValueScans, FindEveryMatchOfEachPatternInOrder) {
    struct Case {
        std::string text;
        std::vector<ScannedValue> expected;
    };
    const std::vector<Case> cases{
        {"a@b.co, C@D.ORG and x@y", {{FT::email, "a@b.co"}, {FT::email, "C@D.ORG"}}},
        {"Order #A12345 shipped", {{FT::orderNumber, "Order #A12345"}}},
        {"ord-2024-0001 and PURCHASE:77A",
         {{FT::orderNumber, "ord-2024-0001"}, {FT::orderNumber, "PURCHASE:77A"}}},
        // The word must not continue another word, and a digit must follow it.
        {"reorder12345 XORD-1234 Order number: 123-456", {}},
        {"SN: X7Q2M9KD41, Service Tag ABC1234",
         {{FT::serialNumber, "SN: X7Q2M9KD41"}, {FT::serialNumber, "Service Tag ABC1234"}}},
        {"ASN123456 SN12345", {}},
        {"see <http://a.example/b?c=1>, https://x.io/y, then",
         {{FT::website, "http://a.example/b?c=1"}, {FT::website, "https://x.io/y,"}}},
        // E-mail first, whatever the text order.
        {"https://x.io/a then a@b.co", {{FT::email, "a@b.co"}, {FT::website, "https://x.io/a"}}},
        // Characters outside the BMP take two UTF-16 units; matches must still come out whole.
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80 x\xC3\xB6y@b.de j\xC3\xB6rg@b\xC3\xBC.de Order #A1 "
         "Order #A12 "
         "https://e.com/\xF0\x9F\x98\x80",
         {{FT::email, "y@b.de"},
          {FT::orderNumber, "Order #A12"},
          {FT::website, "https://e.com/\xF0\x9F\x98\x80"}}},
        {"nothing to see", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(scanValues(text), expected) << text;
    }
}

// Every match of the plain address pattern, searched the ordinary way.
std::vector<ScannedValue> plainEmailMatches(const std::string& text) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    // ICU matches on UTF-16, so offsets from start() and end() are UTF-16 units; the substring is
    // converted back to UTF-8 before comparing with scanValues.
    const std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(
            R"([A-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?(?:\.[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?)+)"),
        UREGEX_CASE_INSENSITIVE, parseError, status));
    const auto utf16 = icu::UnicodeString::fromUTF8(text);
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(utf16, status));
    std::vector<ScannedValue> out;
    // The loop stops at the first ICU error, and the check after it reports any compile or match
    // failure.
    while (U_SUCCESS(status) && matcher->find(status)) {
        std::string match;
        utf16.tempSubStringBetween(matcher->start(status), matcher->end(status))
            .toUTF8String(match);
        out.push_back({FT::email, match});
    }
    EXPECT_TRUE(U_SUCCESS(status));
    return out;
}

TEST(ValueScans, EmailScanFindsWhatThePlainPatternFinds) {
    // Pieces that make address runs, broken runs, doubled "@" and non-ASCII neighbours likely.
    const std::vector<std::string> pieces{
        "a", "Z", "7", ".", "@", "@", "+", "-", "_", " ", "\xC3\xA9", "\xC5\xBF", "b.co", "x@y.io",
    };
    // A fixed seed makes the 3000 texts the same on every run, so a failing text reproduces.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    // A length of zero yields an empty text, so that case is covered too.
    std::uniform_int_distribution<int> length(0, 30);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            text += pieces[pick(random)];
        }
        std::vector<ScannedValue> emails;
        for (ScannedValue& value : scanValues(text)) {
            if (value.type == FT::email) {
                emails.push_back(std::move(value));
            }
        }
        const auto expected = plainEmailMatches(text);
        // Counts only rounds where the reference search found at least one address.
        compared += expected.empty() ? 0 : 1;
        ASSERT_EQ(emails, expected) << testing::PrintToString(text);
    }
    // The generator must actually produce addresses for the comparison to mean anything.
    EXPECT_GT(compared, 500);
}

TEST(TextLimits, RepairReplacesEachIllFormedSequence) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    // The UTF-8 encoding of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<Case> cases{
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"a\xC3", "a" + fffd},
        // A truncated four-byte sequence is one ill-formed piece.
        {"a\xF0\x9F\x98", "a" + fffd},
        // An overlong encoding is two.
        {"a\xC0\xAF"
         "b",
         "a" + fffd + fffd + "b"},
        {"\xED\xA0\x80", fffd + fffd + fffd},
    };
    // The cases show that a truncated four-byte sequence becomes one replacement, while the
    // two-byte overlong form and the three-byte case become one replacement per byte.
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(repairedUtf8(bytes), expected) << testing::PrintToString(bytes);
    }
}

TEST(TextLimits, GraphemePrefixCountsUserPerceivedCharacters) {
    GraphemePrefix prefix;
    // A flag (two code points), a family emoji joined with ZWJ, a decomposed é, then ASCII.
    const std::string flag = "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7";
    const std::string family =
        "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    const std::string eAcute = "e\xCC\x81";
    const std::string text = flag + family + eAcute + "xy";
    // prefix(text, n) returns the first n grapheme clusters; text has five (flag, family, é, x,
    // y), so n of 5 or more returns all of it.
    EXPECT_EQ(prefix(text, 0), "");
    EXPECT_EQ(prefix(text, 1), flag);
    EXPECT_EQ(prefix(text, 2), flag + family);
    EXPECT_EQ(prefix(text, 3), flag + family + eAcute);
    EXPECT_EQ(prefix(text, 4), flag + family + eAcute + "x");
    EXPECT_EQ(prefix(text, 5), text);
    EXPECT_EQ(prefix(text, 50), text);
    // CR LF is one character.
    EXPECT_EQ(prefix("\r\nab", 1), "\r\n");
}

TEST(TextLines, NewlinesSplitOneByOneUpToTheLimit) {
    using Pieces = std::vector<std::string_view>;
    // Each newline character splits on its own, so CR LF leaves an empty piece between "a" and
    // "b".
    EXPECT_EQ(splitAtNewlines("a\r\nb", 10), (Pieces{"a", "", "b"}));
    // The multi-byte separators split too, and a trailing one leaves an empty last piece.
    EXPECT_EQ(splitAtNewlines("a\xE2\x80\xA8"
                              "b\xC2\x85",
                              10),
              (Pieces{"a", "b", ""}));
    EXPECT_EQ(splitAtNewlines("a\tb", 10), (Pieces{"a\tb"}));
    // The limit caps the number of pieces; what follows the last kept piece is dropped.
    EXPECT_EQ(splitAtNewlines("a\nb\nc\nd", 2), (Pieces{"a", "b"}));
    EXPECT_EQ(splitAtNewlines("a\nb", 2), (Pieces{"a", "b"}));
    // An empty string gives one empty piece, not none.
    EXPECT_EQ(splitAtNewlines("", 3), (Pieces{""}));
    // Tabs split the same way, keeping empty cells between and at the ends.
    EXPECT_EQ(splitCells("a\t\tb"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(splitCells("\ta\t"), (Pieces{"", "a", ""}));
    EXPECT_EQ(splitCells("a"), (Pieces{"a"}));
}

TEST(UniqueValueList, KeyIsTypeAndCollapsedLowercasedText) {
    UniqueValueList list;
    EXPECT_TRUE(list.appendUnique(FT::email, "Jane@Example.com", 100));
    // A duplicate returns false and keeps the first value and its confidence, so 7 never replaces
    // 100.
    EXPECT_FALSE(list.appendUnique(FT::email, " jane@example.COM\n", 7));
    // The type is part of the key, so the same text under another type is added.
    EXPECT_TRUE(list.appendUnique(FT::name, "Jane@Example.com", 100));
    EXPECT_TRUE(list.appendUnique(FT::city, "New\xC2\xA0 York", 100));
    // The run of whitespace between the words collapses to one space and case is ignored, so this
    // matches the previous city.
    EXPECT_FALSE(list.appendUnique(FT::city, "new york", 100));
    // Whitespace is collapsed, not removed, so "newyork" is a distinct value.
    EXPECT_TRUE(list.appendUnique(FT::city, "newyork", 100));
    ASSERT_EQ(list.values().size(), 4u);
    EXPECT_EQ(list.values()[0].value, "Jane@Example.com");
    EXPECT_EQ(list.values()[0].confidence, 100);
    EXPECT_EQ(list.values()[1].type, FT::name);
    EXPECT_EQ(list.values()[2].value, "New\xC2\xA0 York");
    EXPECT_EQ(list.values()[3].value, "newyork");
    EXPECT_NE(list.values()[0].id, list.values()[1].id);
}

} // namespace
} // namespace penwright::clipboard
