/*
 * Checks the JSON form of a ClipboardCandidate through json::encodeClipboardCandidate and
 * json::decodeClipboardCandidate. Encoding writes the keys in sorted order, the id in upper case,
 * createdAt as a bare number and fieldType by its raw name. Decoding must give back exactly the
 * encoded candidate and accept keys in any order and a lower-case id. On bad input it must return
 * an error whose message names the key and the problem.
 */
#include "fill/ClipboardCandidateJson.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

// Dereferenced without a check; the tests rely on this lower-case literal parsing, and encoding
// then writes it in upper case.
const Uuid sampleID = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

ClipboardCandidate sample() {
    // Leading spaces and a trailing newline in the value show that encoding keeps the text as it
    // is and escapes only what JSON needs.
    return ClipboardCandidate{sampleID, "  Ord\xC3\xA9r #4411\n", FieldType::orderNumber,
                              Instant{734567890.125}};
}

TEST(ClipboardCandidateJson, WritesSortedKeysWithStoredEncodings) {
    // Split into pieces so the escaped bytes sit outside the raw strings: inside them \n is the
    // two-character JSON escape of the value's newline, while those bytes are expected to pass
    // through unescaped.
    EXPECT_EQ(json::encodeClipboardCandidate(sample()),
              R"({"createdAt":734567890.125,"fieldType":"orderNumber",)"
              R"("id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","value":"  Ord)"
              "\xC3\xA9"
              R"(r #4411\n"})");
}

TEST(ClipboardCandidateJson, RoundTripsExactly) {
    ClipboardCandidate fractional = sample();
    // 0.1 + 0.2 is not exactly 0.3 in a double, so an exact round trip shows createdAt is written
    // with enough digits to read back bit for bit.
    fractional.createdAt = Instant{0.1 + 0.2};
    fractional.fieldType = FieldType::secondaryEmail;
    for (const ClipboardCandidate& original : {sample(), fractional}) {
        const auto decoded =
            json::decodeClipboardCandidate(json::encodeClipboardCandidate(original));
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(*decoded, original);
    }
}

TEST(ClipboardCandidateJson, ReadsKeysInAnyOrder) {
    const auto decoded = json::decodeClipboardCandidate(
        R"({"value":"x","id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","createdAt":12,)"
        R"("fieldType":"email"})");
    ASSERT_TRUE(decoded) << decoded.error().message;
    // The integer 12 decodes to Instant{12}, and the lower-case id equals the upper-case sampleID
    // once parsed.
    EXPECT_EQ(*decoded, (ClipboardCandidate{sampleID, "x", FieldType::email, Instant{12}}));
}

struct RejectCase {
    const char* what;
    std::string json;
    const char* expectedInMessage;

    // Lets gtest show each case by its description in test output.
    friend void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.what; }
};

class ClipboardCandidateRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(ClipboardCandidateRejects, NamesTheProblem) {
    const RejectCase& c = GetParam();
    const auto decoded = json::decodeClipboardCandidate(c.json);
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_NE(decoded.error().message.find(c.expectedInMessage), std::string::npos)
        << c.what << ": " << decoded.error().message;
}

constexpr const char* validID = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";

// Splices the valid upper-case id between the two JSON pieces, so each reject case differs from a
// good document only in its one flaw.
std::string withID(const char* before, const char* after) {
    return std::string(before) + validID + after;
}

// Each message starts with the offending key and a colon; fieldType raw names are case-sensitive,
// so Email with a capital letter is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardCandidateRejects,
    testing::Values(
        RejectCase{"missing createdAt",
                   withID(R"({"fieldType":"email","id":")", R"(","value":"x"})"),
                   "createdAt: missing required key"},
        RejectCase{"missing value", withID(R"({"createdAt":1,"fieldType":"email","id":")", R"("})"),
                   "value: missing required key"},
        RejectCase{"missing id", R"({"createdAt":1,"fieldType":"email","value":"x"})",
                   "id: missing required key"},
        RejectCase{"unknown field type",
                   withID(R"({"createdAt":1,"fieldType":"Email","id":")", R"(","value":"x"})"),
                   R"(fieldType: unknown FieldType value "Email")"},
        RejectCase{"malformed id",
                   R"({"createdAt":1,"fieldType":"email","id":"0A1B2C3D","value":"x"})",
                   "id: malformed UUID"},
        RejectCase{"instant as text",
                   withID(R"({"createdAt":"1","fieldType":"email","id":")", R"(","value":"x"})"),
                   "createdAt: expected a number"},
        RejectCase{"not an object", R"(["x"])", "expected an object"},
        RejectCase{"not JSON", R"({"createdAt":)", "invalid JSON"}));

} // namespace
} // namespace penwright
