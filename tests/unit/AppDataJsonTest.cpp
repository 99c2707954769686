/*
 * Tests the vault's JSON coding: encodeAppData and two decoders, decodeAppData, which reads the
 * given string, and decodeAppDataInPlace, which reads a writable span of the caller's buffer.
 * sampleData fills every kind of field, with optionals both set and absent, and good is its
 * encoding; replaced edits good to make each malformed case. The tests check exact round trips,
 * sorted keys, the stored forms, default values for missing settings and clipboard keys, exact
 * number reading, and that both decoders accept and refuse the same input with the same message
 * naming the path to the bad value.
 */
#include "model/json/AppDataJson.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>

namespace penwright {
namespace {

// Passed to every decode; a clipboard entry without createdAt takes this time.
const Instant readingTime{123456.5};

AppData sampleData() {
    // This time has more decimal digits than a double keeps, so the round trip compares the stored
    // bits and not the decimal written here.
    AppData data = AppData::makeNew(Instant{700000000.123456789});
    data.profiles[0].values[FieldType::email] = "jane@example.test";
    data.profiles[0].values[FieldType::city] = "Z\u00FCrich";
    data.profiles[0].customValues["Badge"] = "42";
    // A quoted key and a value with a line break make the encoder escape both.
    data.profiles[0].customValues["Amount \"quoted\""] = "line\nbreak";

    ClipboardEntry entry;
    entry.id = Uuid::random();
    entry.originalText = "Order #A12-345 \u2014 \U0001F600";
    // Bytes at both ends of the range; they are stored as base64, whose exact text a later test
    // searches for and a failure case cuts short.
    entry.richText = std::vector<std::uint8_t>{0, 1, 2, 250, 255};
    entry.values.push_back(SemanticValue{Uuid::random(), FieldType::orderNumber, "A12-345", 85});
    // 0.1 + 0.2 is not exactly 0.3, so equality after decoding holds only if every bit of the
    // double is written.
    entry.createdAt = Instant{0.1 + 0.2};
    entry.sourceApplicationName = "Mail";
    entry.sourceBundleIdentifier = "org.example.mail";
    entry.isPinned = true;
    entry.groupID = Uuid::random();
    entry.wasTruncated = true;
    data.clipboard.push_back(entry);
    // An entry with only id, text and time; the encoder must leave out each of its absent optional
    // fields.
    ClipboardEntry bare;
    bare.id = Uuid::random();
    bare.originalText = "plain";
    bare.createdAt = Instant{-42.25};
    data.clipboard.push_back(bare);

    data.activity.push_back(ActivityRecord{Uuid::random(), Instant{1e9 / 3}, ActivityAction::filled,
                                           FieldType::email, CandidateSource::profile, "Browser",
                                           "Filled Email"});
    data.activity.push_back(ActivityRecord{Uuid::random(), Instant{5}, ActivityAction::learned,
                                           FieldType::unknown, std::nullopt, std::nullopt, "ok"});
    data.learnedMappings.emplace_back(Uuid::random(), "Customer Ref", FieldType::orderNumber,
                                      "org.example.shop", Instant{77.75}, 3, "Ref");
    data.learnedMappings.emplace_back(Uuid::random(), "Tax ID", FieldType::unknown, std::nullopt,
                                      Instant{78}, 0, std::nullopt);
    // Settings are given values other than their defaults, so a decoder that fell back to defaults
    // would fail the equality check.
    data.settings.retention = RetentionPolicy::unset;
    data.settings.historyLimit = 7;
    data.settings.showDockIcon = false;
    data.onboardingCompleted = true;
    // The missing-schemaVersion case removes exactly this key and value from the encoded text.
    data.schemaVersion = 9;
    return data;
}

AppData decodeOrFail(const std::string& json) {
    auto decoded = json::decodeAppData(json, readingTime);
    // On failure the test is marked failed and an empty AppData is returned, so callers go on and
    // report their own mismatches as well.
    if (!decoded) {
        ADD_FAILURE() << decoded.error().message;
        return {};
    }
    return std::move(decoded).value();
}

// Walks objects and arrays depth first. Each object's keys must rise strictly in byte order, so a
// duplicate key also fails; where builds a path such as .profiles[].values for the message.
void expectSortedKeys(const rapidjson::Value& value, const std::string& where) {
    if (value.IsObject()) {
        std::string previous;
        bool first = true;
        for (const auto& member : value.GetObject()) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            EXPECT_TRUE(first || previous < key) << where << ": " << previous << " before " << key;
            previous = key;
            first = false;
            expectSortedKeys(member.value, where + "." + key);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) {
            expectSortedKeys(element, where + "[]");
        }
    }
}

TEST(AppDataJson, RoundTripsEveryFieldExactly) {
    const AppData original = sampleData();
    const std::string json = json::encodeAppData(original);
    const AppData decoded = decodeOrFail(json);
    EXPECT_EQ(decoded, original);
    // Encoding the decoded data must give the same text, so the output depends only on the values
    // and not on how they were built.
    EXPECT_EQ(json::encodeAppData(decoded), json);
}

TEST(AppDataJson, WritesSortedKeysAndTheStoredForms) {
    const AppData data = sampleData();
    const std::string json = json::encodeAppData(data);
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError());
    expectSortedKeys(document, "");

    EXPECT_NE(json.find("\"Choose\xE2\x80\xA6\""), std::string::npos);
    // The sample's five rich-text bytes appear as this base64 text.
    EXPECT_NE(json.find("\"richText\":\"AAEC+v8=\""), std::string::npos);
    EXPECT_NE(json.find(data.profiles[0].id.string()), std::string::npos);
    // Field-keyed maps alternate raw key and value.
    const auto& values = document["profiles"][0]["values"];
    ASSERT_TRUE(values.IsArray());
    // Four elements are the two profile values the sample sets, each written as its field name
    // followed by its value.
    ASSERT_EQ(values.Size(), 4u);
    EXPECT_STREQ(values[0].GetString(), "email");
    EXPECT_STREQ(values[1].GetString(), "jane@example.test");
    // Absent optionals are omitted, required keys always present.
    const auto& bare = document["clipboard"][1];
    EXPECT_FALSE(bare.HasMember("richText") || bare.HasMember("groupID") ||
                 bare.HasMember("sourceApplicationName"));
    EXPECT_TRUE(bare.HasMember("isPinned") && bare.HasMember("values"));
    // Settings are written in full, including ones left at their defaults, such as isPaused, which
    // a failure case finds as false in good.
    EXPECT_EQ(document["settings"].MemberCount(), 11u);
}

TEST(AppDataJson, InstantsAreSecondsSince2001AndRoundTripBitForBit) {
    // Each value must come back bit for bit; values such as 0.1 + 0.2 and one third survive only
    // if the writer keeps full precision.
    for (double seconds :
         {0.0, 0.1 + 0.2, 1.0 / 3.0, -978307200.0, 788918400.0000001, 1e-300, 123456789.98765432}) {
        AppData data = AppData::makeNew(Instant{seconds});
        const AppData decoded = decodeOrFail(json::encodeAppData(data));
        ASSERT_FALSE(decoded.profiles.empty());
        EXPECT_EQ(decoded.profiles[0].updatedAt.secondsSinceReferenceDate, seconds);
    }
    // Reference zero lies 978307200 Unix seconds on, so the negative of that count in the list
    // above is Unix zero.
    EXPECT_EQ(Instant::fromUnixSeconds(978307200.0).secondsSinceReferenceDate, 0.0);
}

// Builds the smallest document the decoder accepts, with the clipboard and settings given as raw
// JSON; its keys are not sorted, so decoding must not depend on key order.
std::string minimalDocument(const std::string& clipboard, const std::string& settings) {
    return R"({"schemaVersion":1,"profiles":[],"activeProfileID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","clipboard":)" +
           clipboard + R"(,"activity":[],"learnedMappings":[],"settings":)" + settings +
           R"(,"onboardingCompleted":false})";
}

TEST(AppDataJson, LenientSettingsTakeDefaultsForMissingKeys) {
    // An empty settings object decodes to exactly the default settings.
    EXPECT_EQ(decodeOrFail(minimalDocument("[]", "{}")).settings, AppSettings{});
    const AppData older =
        decodeOrFail(minimalDocument("[]", R"({"retention":"Weekly","isPaused":true})"));
    EXPECT_EQ(older.settings.retention, RetentionPolicy::weekly);
    EXPECT_TRUE(older.settings.isPaused);
    EXPECT_TRUE(older.settings.showDockIcon);
    // 500 is the default limit, taken because this older settings object lacks the key.
    EXPECT_EQ(older.settings.historyLimit, 500);
}

TEST(AppDataJson, LenientClipboardEntryNeedsOnlyItsText) {
    const std::string json =
        minimalDocument(R"([{"originalText":"hi"},{"originalText":"hi"}])", "{}");
    const AppData data = decodeOrFail(json);
    ASSERT_EQ(data.clipboard.size(), 2u);
    const ClipboardEntry& entry = data.clipboard[0];
    EXPECT_EQ(entry.originalText, "hi");
    EXPECT_EQ(entry.createdAt, readingTime);
    EXPECT_TRUE(entry.values.empty());
    EXPECT_FALSE(entry.isPinned || entry.isSensitive || entry.wasTruncated);
    EXPECT_FALSE(entry.richText || entry.groupID || entry.sourceApplicationName ||
                 entry.sourceBundleIdentifier);
    // A missing id is made fresh each time, so it differs between entries and between two readings
    // of the same text.
    EXPECT_NE(data.clipboard[0].id, data.clipboard[1].id);
    EXPECT_NE(decodeOrFail(json).clipboard[0].id, entry.id);
}

TEST(AppDataJson, IntegersWrittenWithAFractionStillRead) {
    // 250.0 reads as the whole number 250, while the fractional-count failure case shows that 3.5
    // is refused.
    const AppData data = decodeOrFail(minimalDocument("[]", R"({"historyLimit":250.0})"));
    EXPECT_EQ(data.settings.historyLimit, 250);
}

// The stored numbers are read exactly whatever their spelling. A zero with a large exponent was
// found by fuzzing: the JSON library's full-precision reading of it is undefined behaviour.
TEST(AppDataJson, NumbersReadExactlyInEverySpelling) {
    // Each spelling becomes a clipboard entry's createdAt. 1e-400 underflows to zero instead of
    // failing, unlike 1e400 in the out-of-range case, and integers beyond 64 bits read as doubles.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"0e60", 0.0},
        {"0.000E+300", 0.0},
        {"-0e-60", -0.0},
        {"1e-400", 0.0},
        {"12.5e1", 125.0},
        {"0.30000000000000004", 0.1 + 0.2},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775809.0},
    };
    for (const auto& c : cases) {
        const AppData data = decodeOrFail(minimalDocument(
            std::string(R"([{"originalText":"hi","createdAt":)") + c.text + "}]", "{}"));
        ASSERT_EQ(data.clipboard.size(), 1u) << c.text;
        EXPECT_EQ(data.clipboard[0].createdAt.secondsSinceReferenceDate, c.expected) << c.text;
        // == cannot tell -0.0 from 0.0, so the sign bit is compared separately.
        EXPECT_EQ(std::signbit(data.clipboard[0].createdAt.secondsSinceReferenceDate),
                  std::signbit(c.expected))
            << c.text;
    }
}

// One refused document: a label for test output, the text, and a part the error message must
// contain.
struct Malformed {
    const char* what;
    std::string json;
    const char* expectedPath;
};

// Names the case in test output (the default prints raw bytes, which differ per run).
void PrintTo(const Malformed& c, std::ostream* out) {
    *out << c.what;
}

class AppDataJsonFailure : public testing::TestWithParam<Malformed> {};

TEST_P(AppDataJsonFailure, FailsAsAWholeNamingThePath) {
    const auto& c = GetParam();
    const auto decoded = json::decodeAppData(c.json, readingTime);
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_NE(decoded.error().message.find(c.expectedPath), std::string::npos)
        << c.what << ": " << decoded.error().message;

    std::string text = c.json; // its terminator follows the text
    // The in-place decoder takes a writable span of its own copy, and it must refuse with the very
    // same message as the copying one.
    const auto inPlace =
        json::decodeAppDataInPlace(std::span(text.data(), text.size()), readingTime);
    ASSERT_FALSE(inPlace) << c.what;
    EXPECT_EQ(inPlace.error().message, decoded.error().message) << c.what;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Replaces only the first occurrence. If the text is absent, the test fails and the text comes
    // back unchanged, so a change in the encoder shows up here instead of as a case that passes
    // for the wrong reason.
    const auto at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "fixture lacks " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

// Encoded once during static initialisation, before any test runs; the failure cases below are
// built from it, so they all share one set of random identifiers.
const std::string good = json::encodeAppData(sampleData());

TEST(AppDataJson, InPlaceDecodingReadsWhatTheCopyingOneReads) {
    std::string text = good;
    const auto inPlace =
        json::decodeAppDataInPlace(std::span(text.data(), text.size()), readingTime);
    ASSERT_TRUE(inPlace);
    EXPECT_TRUE(*inPlace == decodeOrFail(good));
    // Re-encoding what the in-place decoder read gives the same text, so no value was changed
    // while the buffer was read.
    EXPECT_EQ(json::encodeAppData(*inPlace), good);
}

// Well-formed UTF-8 at its edges, and the forms just past them, inside a string of the vault.
TEST(AppDataJson, InPlaceDecodingJudgesUtf8AsTheCopyingOne) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"\x7F", true},
        {"\xC2\x80", true},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xED\x9F\xBF", true},
        {"\xEE\x80\x80", true},
        {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\x80", false},
        {"\xC0\x80", false},
        {"\xC1\xBF", false},
        {"\xC2", false},
        {"\xC2\x7F", false},
        {"\xE0\x9F\xBF", false},
        {"\xED\xA0\x80", false},
        {"\xE1\x80", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        // Placed past the first word and before one, so that both scanning paths meet it.
        const std::string json = replaced(
            good, "\"plain\"", "\"plain text " + std::string(c.bytes) + " and more than a word\"");
        const auto copied = json::decodeAppData(json, readingTime);
        std::string text = json;
        const auto inPlace =
            json::decodeAppDataInPlace(std::span(text.data(), text.size()), readingTime);
        // &c - cases is the case's index, because the cases have no names.
        EXPECT_EQ(copied.hasValue(), c.valid) << "case " << (&c - cases);
        // Agreement is required whatever the verdict, and on refusal the two messages must match
        // too.
        ASSERT_EQ(inPlace.hasValue(), copied.hasValue()) << "case " << (&c - cases);
        if (!copied) {
            EXPECT_EQ(inPlace.error().message, copied.error().message) << "case " << (&c - cases);
        } else {
            EXPECT_TRUE(*inPlace == *copied) << "case " << (&c - cases);
        }
    }
}

// A \u escape of a low surrogate on its own would be read as bytes that are not UTF-8, and the
// vault saved from that record could not be read again: both decoders refuse it; pairs and
// escaped backslashes before a "u" read as they should.
TEST(AppDataJson, EscapesOfLoneSurrogatesAreRefusedAndWhatIsReadSavesAgain) {
    const struct {
        const char* escaped; // inside the JSON string
        const char* text;    // what is read; null: refused
    } cases[] = {
        {"a\\uDDDD", nullptr},
        {"\\udc00", nullptr},
        {"\\uDFFF tail", nullptr},
        {"\\u0041\\uDC00", nullptr},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
        {"\\uDBFF\\uDFFF", "\xF4\x8F\xBF\xBF"},
        {"\\uD83D\\uDE00\\uDC00", nullptr},
        {"\\\\uDC00", "\\uDC00"},
        {"\\\\\\uDC00", nullptr},
        {"\\u00e9", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        // The escape replaces the bare entry's text, so each case is one string inside an
        // otherwise good vault.
        const std::string json = replaced(good, "\"plain\"", "\"" + std::string(c.escaped) + "\"");
        const auto copied = json::decodeAppData(json, readingTime);
        std::string buffer = json;
        const auto inPlace =
            json::decodeAppDataInPlace(std::span(buffer.data(), buffer.size()), readingTime);
        ASSERT_EQ(copied.hasValue(), c.text != nullptr);
        ASSERT_EQ(inPlace.hasValue(), copied.hasValue());
        if (!copied) {
            EXPECT_EQ(inPlace.error().message, copied.error().message);
            // Every refusal here must say that it is about a surrogate.
            EXPECT_NE(copied.error().message.find("surrogate"), std::string::npos)
                << copied.error().message;
            continue;
        }
        EXPECT_TRUE(*inPlace == *copied);
        // What was accepted is saved and read again, and it must read back equal.
        const auto again = json::decodeAppData(json::encodeAppData(*copied), readingTime);
        ASSERT_TRUE(again) << "what was read saves as JSON that reads back";
        EXPECT_TRUE(*again == *copied);
        EXPECT_NE(json::encodeAppData(*copied).find(c.text), std::string::npos);
    }
}

// A byte-order mark, whole or in part, is passed over as the copying decoder's stream does.
TEST(AppDataJson, InPlaceDecodingPassesOverAByteOrderMarkAsTheCopyingOne) {
    // The whole mark, its first byte, its last two, its last one, and its first and third bytes;
    // the two decoders must agree, whether they accept or refuse.
    for (const std::string prefix : {"\xEF\xBB\xBF", "\xEF", "\xBB\xBF", "\xBF", "\xEF\xBF"}) {
        const std::string json = prefix + good;
        const auto copied = json::decodeAppData(json, readingTime);
        std::string text = json;
        const auto inPlace =
            json::decodeAppDataInPlace(std::span(text.data(), text.size()), readingTime);
        ASSERT_EQ(inPlace.hasValue(), copied.hasValue()) << prefix.size();
        // Messages are compared only on refusal; accepted values are not compared here.
        if (!copied) {
            EXPECT_EQ(inPlace.error().message, copied.error().message) << prefix.size();
        }
    }
}

TEST(AppDataJson, EncodingIntoABufferAppendsTheSameText) {
    const AppData data = sampleData(); // its identifiers are random
    const std::string text = json::encodeAppData(data);
    json::StringBuffer buffer;
    // A byte already in the buffer shows that encoding appends instead of clearing the buffer
    // first.
    buffer.Put('x');
    json::encodeAppData(data, buffer);
    const std::string written(buffer.GetString(), buffer.GetSize());
    ASSERT_EQ(written.size(), text.size() + 1);
    EXPECT_EQ(written[0], 'x');
    // The bytes after the marker must equal the string encoder's text exactly.
    EXPECT_TRUE(written.compare(1, std::string::npos, text) == 0) << "same bytes";
}

// Each case edits good so that one thing is wrong, and the message must name where it is, as in
// profiles[0].values[0]. Invalid UTF-8 and an out-of-range number are refused at the parsing stage
// as invalid JSON, without a path.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppDataJsonFailure,
    testing::Values(
        Malformed{"not JSON", "{", "invalid JSON"}, Malformed{"not an object", "[]", "document"},
        Malformed{"missing schemaVersion", replaced(good, "\"schemaVersion\":9,", ""),
                  "schemaVersion: missing"},
        Malformed{"missing onboarding flag", replaced(good, ",\"onboardingCompleted\":true", ""),
                  "onboardingCompleted: missing"},
        Malformed{"unknown field type",
                  replaced(good, "\"values\":[\"email\"", "\"values\":[\"e-mail\""),
                  "profiles[0].values[0]"},
        Malformed{"odd field map", replaced(good, "\"values\":[\"email\",", "\"values\":["),
                  "profiles[0].values"},
        Malformed{"unknown action", replaced(good, "\"Filled\"", "\"Filed\""),
                  "activity[0].action"},
        Malformed{"malformed uuid",
                  replaced(good, "\"activeProfileID\":\"", "\"activeProfileID\":\"X"),
                  "activeProfileID"},
        Malformed{"wrong type", replaced(good, "\"isPaused\":false", "\"isPaused\":0"),
                  "settings.isPaused"},
        Malformed{"bad base64", replaced(good, "AAEC+v8=", "AAEC+v8"), "clipboard[0].richText"},
        Malformed{"entry without text", replaced(good, "\"originalText\":\"plain\",", ""),
                  "clipboard[1].originalText"},
        Malformed{"unknown retention", replaced(good, "Choose\xE2\x80\xA6", "Choose..."),
                  "settings.retention"},
        Malformed{"fractional count", replaced(good, "\"useCount\":3", "\"useCount\":3.5"),
                  "learnedMappings[0].useCount"},
        Malformed{"mapping without hint", replaced(good, "\"normalizedHint\":\"tax id\",", ""),
                  "learnedMappings[1].normalizedHint"},
        Malformed{"invalid UTF-8", replaced(good, "Mail", "M\xC3\x28il"), "invalid JSON"},
        Malformed{"number out of range",
                  minimalDocument(R"([{"originalText":"hi","createdAt":1e400}])", "{}"),
                  "invalid JSON"}));

} // namespace
} // namespace penwright
