/*
 * Unit tests pin down how ClipboardParser turns copied text into a ClipboardEntry: which typed
 * values it finds and in what order, when it falls back to the whole normalised text, how it
 * limits bytes, head characters, lines and line length, and when it marks an entry sensitive. Most
 * tests go through the local parse wrapper, which passes no rich text or source details and a
 * fixed capture instant. The found helper then flattens the entry's values into Found pairs, so a
 * whole result compares with one equality. Parameterised suites carry a name field that caseName
 * turns into the test name and PrintTo prints on failure.
 */
#include "clipboard/ClipboardParser.hpp"

#include "model/json/AppDataJson.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace penwright {
namespace {

using FT = FieldType;

// Keeps only the type and text of a SemanticValue and leaves out its id and confidence, so
// expected results can be written as literals; the defaulted equality compares both members.
struct Found {
    FieldType type;
    std::string value;
    friend bool operator==(const Found&, const Found&) = default;
};

// gtest finds this overload by argument-dependent lookup, so a failed comparison shows the raw
// type name and the quoted value instead of raw bytes.
void PrintTo(const Found& found, std::ostream* out) {
    *out << rawValue(found.type) << " \"" << found.value << '"';
}

// One fixed capture time is shared by every parse, so createdAt can be compared exactly; the
// round-trip test also hands it to AppData::makeNew and json::decodeAppData.
const Instant capturedAt{7200.5};

// Calls the parser with no rich text, no application name and no bundle identifier, so only the
// text decides the result.
std::optional<ClipboardEntry> parse(std::string_view text) {
    return ClipboardParser::parse(text, std::nullopt, std::nullopt, std::nullopt, capturedAt);
}

// Keeps the entry's order, so comparing two lists also checks the order in which values were
// reported.
std::vector<Found> found(const ClipboardEntry& entry) {
    std::vector<Found> out;
    for (const SemanticValue& value : entry.values) {
        out.push_back({value.type, value.value});
    }
    return out;
}

// Reserves the final byte size up front; a count of zero gives an empty string.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

// One user-perceived character made of two code points and three bytes, so that counting bytes or
// code points instead of characters gives a different cut.
constexpr std::string_view eAcute = "e\xCC\x81";

// Names parameterised cases after their `name` field.
constexpr auto caseName = [](const auto& testCase) { return std::string(testCase.param.name); };

// expected is the full, ordered list of values, so an extra or repeated value fails the case as
// much as a missing one.
struct ShapeCase {
    const char* name;
    std::string text;
    std::vector<Found> expected;
};

void PrintTo(const ShapeCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class ParsedShapes : public testing::TestWithParam<ShapeCase> {};

// Any value found from the text's shape must carry recognisedConfidence, whatever rule produced
// it.
TEST_P(ParsedShapes, FindTheValuesInOrderWithoutRepeats) {
    const auto entry = parse(GetParam().text);
    ASSERT_TRUE(entry);
    EXPECT_EQ(found(*entry), GetParam().expected);
    for (const SemanticValue& value : entry->values) {
        EXPECT_EQ(value.confidence, ClipboardParser::recognisedConfidence);
    }
}

// As these expectations show, table values come before per-line values, and per-line scans come
// before whole-text scans. A value already found with the same type is not added again, even when
// it differs only in case or runs of white space. The same text under two types is kept twice. In
// TableReadsOnlyTheFirstDataRow, the e-mail from the third row still appears, but only through the
// later scan.
INSTANTIATE_TEST_SUITE_P(
    ClipboardParser, ParsedShapes,
    testing::Values(
        // The label decides the type; the order scan needs a digit right after the word.
        ShapeCase{"LabelBeatsForm", "Order number: 123-456", {{FT::orderNumber, "123-456"}}},
        ShapeCase{"LabelWinsOverValueForm", "Email: nothing here", {{FT::email, "nothing here"}}},
        ShapeCase{"BareEmailFoundOnceByLineAndScan",
                  "jane@example.com",
                  {{FT::email, "jane@example.com"}}},
        ShapeCase{"BareWebAddressKeepsItsScheme",
                  "https://example.com/a/b",
                  {{FT::website, "https://example.com/a/b"}}},
        ShapeCase{"EqualsSeparator", "Zip = 90210", {{FT::postalCode, "90210"}}},
        ShapeCase{"LeadingSeparatorSkipped", ": Email: someone", {{FT::email, "someone"}}},
        // The header row is also a pair (hint "Name") and the data row falls through to nothing.
        ShapeCase{"TableHeaderAndRow",
                  "Name\tEmail\nJane Doe\tjane@example.com",
                  {{FT::name, "Jane Doe"}, {FT::email, "jane@example.com"}, {FT::name, "Email"}}},
        ShapeCase{"TableReadsOnlyTheFirstDataRow",
                  "Name\tEmail\nJane Doe\tjane@example.com\nJohn Roe\tjohn@example.com",
                  {{FT::name, "Jane Doe"},
                   {FT::email, "jane@example.com"},
                   {FT::name, "Email"},
                   {FT::email, "john@example.com"}}},
        ShapeCase{
            "TableSkipsConsentColumns", "I agree\tName\nyes\tJane Doe", {{FT::name, "Jane Doe"}}},
        ShapeCase{"TableNeedsEqualCellCounts",
                  "Name\tEmail\nJane Doe",
                  {{FT::name, "Email"}, {FT::name, "Jane Doe"}}},
        ShapeCase{"SingleColumnIsNoTable", "Email\nJane Doe", {{FT::name, "Jane Doe"}}},
        // Without a label in the header the row is read as one line.
        ShapeCase{"TableNeedsALabelInTheHeader",
                  "ref\tnote\nJane Doe\tAcme Inc.",
                  {{FT::company, "Jane Doe\tAcme Inc."}}},
        ShapeCase{"PairsOnOneLine",
                  "Phone\t555-1234\tCity\tSpringfield",
                  {{FT::phone, "555-1234"}, {FT::city, "Springfield"}}},
        ShapeCase{"PairWithEmptyValueSkipped", "Phone\t\tCity\tLeeds", {{FT::city, "Leeds"}}},
        // A label whose value is empty gives nothing, so the line is read as a labelled line.
        ShapeCase{
            "PairsWithoutAValueFallThrough", "Phone\t\tcall\tlater", {{FT::phone, "call\tlater"}}},
        // Three cells are no pairs: the tab splits the label from the rest of the line.
        ShapeCase{"OddCellCountGoesToLabelledLine",
                  "Email\tjane@example.com\textra",
                  {{FT::email, "jane@example.com\textra"}, {FT::email, "jane@example.com"}}},
        ShapeCase{"EmptyCellsAreKept", "Email\t\tsomeone", {{FT::email, "someone"}}},
        ShapeCase{
            "OrderScanKeepsTheWord", "Order #A12345 shipped", {{FT::orderNumber, "Order #A12345"}}},
        ShapeCase{"SerialScanKeepsTheWord",
                  "Device SN: X7Q2M9KD41 ok",
                  {{FT::serialNumber, "SN: X7Q2M9KD41"}}},
        ShapeCase{"DuplicatesCompareLowercasedFirstWins",
                  "Jane@Example.com\njane@example.com",
                  {{FT::email, "Jane@Example.com"}}},
        ShapeCase{"DuplicatesCompareCollapsedWhiteSpace",
                  "City: New  York\nCity: new york",
                  {{FT::city, "New  York"}}},
        ShapeCase{"SameTextDifferentTypesBothKept",
                  "City: Leeds\nState: Leeds",
                  {{FT::city, "Leeds"}, {FT::state, "Leeds"}}},
        ShapeCase{"ScansRunInTheirOwnOrder",
                  "https://x.io/a then a@b.co",
                  {{FT::email, "a@b.co"}, {FT::website, "https://x.io/a"}}}),
    caseName);

// confidence is the confidence expected of the single value: 0 when nothing is recognised and the
// text is kept as unknown.
struct FallbackCase {
    const char* name;
    std::string text;
    Found expected;
    std::int64_t confidence;
};

void PrintTo(const FallbackCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class Fallback : public testing::TestWithParam<FallbackCase> {};

// The fallback must give exactly one value, so the case checks both its type and text and its
// confidence.
TEST_P(Fallback, OtherwiseEmptyResultGetsTheNormalisedText) {
    const auto entry = parse(GetParam().text);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->values.size(), 1u);
    EXPECT_EQ(found(*entry).front(), GetParam().expected);
    EXPECT_EQ(entry->values.front().confidence, GetParam().confidence);
}

// RecognisedAcrossLines expects the non-breaking space, the newline and the indent to collapse
// into one space before the joined text is classified. CutToItsCharacterLimit feeds 5000
// three-byte characters and expects exactly maxFallbackCharacters of them back, so the cut never
// splits a character.
INSTANTIATE_TEST_SUITE_P(
    ClipboardParser, Fallback,
    testing::Values(
        FallbackCase{"UnrecognisedWord", "hello", {FT::unknown, "hello"}, 0},
        FallbackCase{"ConsentLabelGivesNothing", "I agree: yes", {FT::unknown, "I agree: yes"}, 0},
        FallbackCase{"TimeIsNotSplit", "12:30", {FT::unknown, "12:30"}, 0},
        // Neither line is a name alone; the joined text is.
        FallbackCase{"RecognisedAcrossLines", "Jane\xC2\xA0\n  Doe", {FT::name, "Jane Doe"}, 100},
        FallbackCase{"CutToItsCharacterLimit",
                     repeated(eAcute, 5000),
                     {FT::unknown, repeated(eAcute, ClipboardParser::maxFallbackCharacters)},
                     0}),
    caseName);

// Text with nothing but white space gives no entry at all, not an unknown value; the last string
// uses non-ASCII white space only.
TEST(ClipboardParser, WhiteSpaceOnlyTextGivesNoEntry) {
    for (const std::string_view text :
         {"", "   ", " \n\t\r\n ", "\xC2\xA0\xE2\x80\xA8\xE3\x80\x80"}) {
        // PrintToString escapes the bytes, so a failure shows which string was not rejected.
        EXPECT_FALSE(parse(text)) << testing::PrintToString(std::string(text));
    }
}

// The text is trimmed of its surrounding white space and blank lines for originalText, while the
// rich bytes and source names are passed through unchanged. An e-mail value makes the entry
// sensitive.
TEST(ClipboardParser, EntryCarriesTheCaptureDetails) {
    const std::vector<std::uint8_t> rich{'{', '\\', 'r', 't', 'f', '}'};
    const auto entry = ClipboardParser::parse(" \n Email: someone\tPhone: 555-1234 \n\n", rich,
                                              "Mail", "com.example.mail", capturedAt);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->originalText, "Email: someone\tPhone: 555-1234");
    EXPECT_EQ(entry->richText, rich);
    EXPECT_EQ(entry->sourceApplicationName, "Mail");
    EXPECT_EQ(entry->sourceBundleIdentifier, "com.example.mail");
    EXPECT_EQ(entry->createdAt, capturedAt);
    EXPECT_FALSE(entry->isPinned);
    EXPECT_FALSE(entry->groupID);
    EXPECT_FALSE(entry->wasTruncated);
    EXPECT_TRUE(entry->isSensitive);
    // Two cells "Email: someone" and "Phone: 555-1234": no pair label, so the colon splits.
    EXPECT_EQ(found(*entry), (std::vector<Found>{{FT::email, "someone\tPhone: 555-1234"}}));

    // A second parse shows that missing optional details stay empty and that each parse draws
    // fresh ids.
    const auto again = ClipboardParser::parse("Email: someone", std::nullopt, std::nullopt,
                                              std::nullopt, capturedAt);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->richText);
    EXPECT_FALSE(again->sourceApplicationName);
    // The entry id and the value ids differ between parses, and neither is the nil Uuid.
    EXPECT_NE(again->id, entry->id);
    EXPECT_NE(again->values.front().id, entry->values.front().id);
    EXPECT_NE(again->id, Uuid{});
}

// Found by fuzzing: a source application name that is not UTF-8 (a window class or process
// name) made the stored entry, and so the whole vault, unreadable.
TEST(ClipboardParser, SourceNamesAreRepairedToUtf8AndTheEntryReadsBack) {
    // Each invalid byte in the names must become one replacement character. The lone lead byte
    // before 'x' is replaced without swallowing the 'x'.
    const auto entry =
        ClipboardParser::parse("Phone", std::nullopt, "Mail\xAB\xFF", "org.\xE9xample", capturedAt);
    ASSERT_TRUE(entry);
    // The UTF-8 encoding of U+FFFD, the Unicode replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(entry->sourceApplicationName, "Mail" + replacement + replacement);
    EXPECT_EQ(entry->sourceBundleIdentifier, "org." + replacement + "xample");

    // The entry is stored in a new AppData and sent through JSON encoding and decoding, which must
    // succeed and give back an equal clipboard.
    AppData stored = AppData::makeNew(capturedAt);
    stored.clipboard.push_back(*entry);
    const auto reloaded = json::decodeAppData(json::encodeAppData(stored), capturedAt);
    ASSERT_TRUE(reloaded) << reloaded.error().message;
    EXPECT_EQ(reloaded->clipboard, stored.clipboard);
}

// expectedSize is the byte size of originalText after any repair; expectedTail is what it must end
// with.
struct ByteLimitCase {
    const char* name;
    std::string text;
    bool truncated;
    std::string expectedTail;
    std::size_t expectedSize;
};

void PrintTo(const ByteLimitCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class ByteLimit : public testing::TestWithParam<ByteLimitCase> {};

// wasTruncated must be set only when bytes were dropped, not when a multi-byte character ends
// exactly at the limit.
TEST_P(ByteLimit, CutsAtTheLimitAndRepairsACutCharacter) {
    const auto entry = parse(GetParam().text);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->wasTruncated, GetParam().truncated);
    EXPECT_EQ(entry->originalText.size(), GetParam().expectedSize);
    EXPECT_TRUE(entry->originalText.ends_with(GetParam().expectedTail));
}

constexpr std::size_t limit = ClipboardParser::maxKeptBytes;
const std::string replacement = "\xEF\xBF\xBD";

// Worked sizes: in CutTwoByteCharacter, limit-1 bytes plus two more is limit+1. The cut leaves one
// lead byte, which the three-byte replacement takes over, so the result is limit+2 bytes, longer
// than maxKeptBytes. In CutFourByteCharacter, two leftover bytes become a single replacement,
// giving limit+1 bytes.
INSTANTIATE_TEST_SUITE_P(
    ClipboardParser, ByteLimit,
    testing::Values(ByteLimitCase{"ExactlyAtLimit", std::string(limit, 'a'), false, "a", limit},
                    ByteLimitCase{"OneByteOver", std::string(limit, 'a') + "b", true, "a", limit},
                    // A two-byte character whose second byte falls past the limit.
                    ByteLimitCase{"CutTwoByteCharacter", std::string(limit - 1, 'a') + "\xC3\xA9",
                                  true, "a" + replacement, limit - 1 + replacement.size()},
                    // A four-byte character cut after two bytes becomes one replacement character.
                    ByteLimitCase{"CutFourByteCharacter",
                                  std::string(limit - 2, 'a') + "\xF0\x9F\x98\x80" + "z", true,
                                  "a" + replacement, limit - 2 + replacement.size()},
                    ByteLimitCase{"MultiByteEndingExactlyAtLimit",
                                  std::string(limit - 2, 'a') + "\xC3\xA9", false, "a\xC3\xA9",
                                  limit}),
    caseName);

// Each eAcute counts as one character, so the head's character limit falls at a known spot. The
// full text is kept in originalText, even past the head.
TEST(ClipboardParser, OnlyTheHeadIsExaminedButAllIsKept) {
    // "Email: someone" ends exactly at the last character of the head; one more filler character
    // pushes its last letter out.
    const std::string label = "\nEmail: someone";
    // The label is ASCII, so its byte size equals its character count (15). With extra 0, the
    // label's final 'e' is the last character of the head.
    const std::size_t fillerAtBoundary = ClipboardParser::maxHeadCharacters - label.size();
    for (const std::size_t extra : {0u, 1u}) {
        const std::string text =
            repeated(eAcute, fillerAtBoundary + extra) + label + "\nwhere@example.com password";
        const auto entry = parse(text);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->originalText, text);
        const auto values = found(*entry);
        ASSERT_EQ(values.size(), 1u) << "extra " << extra;
        EXPECT_EQ(values.front(), (Found{FT::email, extra == 0 ? "someone" : "someon"}));
        EXPECT_TRUE(entry->isSensitive); // an e-mail value, not the keyword past the head
    }

    // The filler alone fills the head, so the whole keyword lies past it and must not mark the
    // entry sensitive.
    const std::string keywordPastHead =
        repeated(eAcute, ClipboardParser::maxHeadCharacters) + " password";
    const auto entry = parse(keywordPastHead);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isSensitive);
}

TEST(ClipboardParser, ReadsTheFirstFiveHundredLinesButScansTheWholeHead) {
    // Line 1, then 498 empty lines (each CR LF makes two breaks), line 500, line 501.
    const std::string text =
        "first" + repeated("\r\n", 249) + "\nCity: Kept\nCity: Dropped\n" + "x@example.com";
    const auto entry = parse(text);
    ASSERT_TRUE(entry);
    EXPECT_EQ(found(*entry),
              (std::vector<Found>{{FT::city, "Kept"}, {FT::email, "x@example.com"}}));
}

// The line is cut after maxLineCharacters characters, counting the seven-character label. This
// keeps exactly kept filler characters, drops XYZ, and leaves the next line untouched.
TEST(ClipboardParser, CutsEachLineToItsCharacterLimit) {
    const std::string label = "Email: ";
    const std::size_t kept = ClipboardParser::maxLineCharacters - label.size();
    const auto entry = parse(label + repeated(eAcute, kept) + "XYZ\nCity: Leeds");
    ASSERT_TRUE(entry);
    EXPECT_EQ(found(*entry),
              (std::vector<Found>{{FT::email, repeated(eAcute, kept)}, {FT::city, "Leeds"}}));
}

TEST(ClipboardParser, EveryNewlineCharacterSeparatesLines) {
    for (const std::string_view newline :
         {"\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        // Each separator must end the first line, so the e-mail value is not extended by the
        // following text.
        const auto entry =
            parse(std::string("Email: someone") + std::string(newline) + "City: Leeds");
        ASSERT_TRUE(entry);
        EXPECT_EQ(found(*entry), (std::vector<Found>{{FT::email, "someone"}, {FT::city, "Leeds"}}))
            << testing::PrintToString(std::string(newline));
    }
}

struct SensitivityCase {
    std::string text;
    bool sensitive;
};

// The expectations show that e-mail, phone and address values make an entry sensitive, while names
// and order numbers do not. A keyword inside running text or a labelled value also counts, but the
// last case expects a line labelled with the keyword alone not to be sensitive.
TEST(ClipboardParser, SensitivityComesFromValueTypesOrKeywords) {
    const std::vector<SensitivityCase> cases{
        {"hello", false},
        {"Jane Doe", false},
        {"Order number: 123-456", false},
        {"jane@example.com", true},
        {"Phone: 555-1234", true},
        {"17B Maple Street, Leeds", true},
        {"my password is here", true},
        {"Zip = 90210 otp", true},
        {"password: here", false},
    };
    for (const auto& [text, sensitive] : cases) {
        const auto entry = parse(text);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->isSensitive, sensitive) << text;
    }
}

// Eight threads each parse the same text fifty times; every result must equal the single-threaded
// one.
TEST(ClipboardParser, ConcurrentParsesAgree) {
    const std::string text = "Name\tEmail\nJane Doe\tjane@example.com\nOrder #A12345 shipped\n"
                             "SN: X7Q2M9KD41 see https://example.com/x";
    const auto expected = found(*parse(text));
    // The count guards that the text really produces six values, so the comparison covers the
    // table, order, serial and web-address rules.
    ASSERT_EQ(expected.size(), 6u);
    std::vector<std::vector<Found>> results(8);
    {
        std::vector<std::jthread> threads;
        for (auto& result : results) {
            threads.emplace_back([&text, &result] {
                for (int i = 0; i < 50; ++i) {
                    result = found(*parse(text));
                }
            });
        }
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, expected);
    }
}

} // namespace
} // namespace penwright
