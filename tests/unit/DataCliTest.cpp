/*
 * Runs the built command-line tool as a child process, feeding it a JSON store or raw text on
 * standard input, and checks its standard output, standard error and exit status. sampleDocument
 * builds the store that most rank cases read: a fresh AppData whose first profile holds an order
 * number and a padded custom value, plus one clipboard entry carrying an order number. Successful
 * rank output is read as a JSON array of candidates, parse output as one entry or null, and
 * normalize output is decoded and re-encoded. A parameterized suite pins the exit status of each
 * failing invocation.
 */
#include "model/json/AppDataJson.hpp"
#include "support/RunProcess.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace penwright {
namespace {

using test_support::runProcess;

// Every test goes through this helper, so all of them run the binary whose path the build supplies
// as PENWRIGHT_CLI_PATH; standard input is empty unless input is given.
test_support::ProcessResult cli(std::vector<std::string> args, std::string_view input = {}) {
    return runProcess(PENWRIGHT_CLI_PATH, std::move(args), input);
}

// A parse failure is only a non-fatal expectation that shows the raw text, and the document is
// still returned, so the caller's own assertions then fail on it.
rapidjson::Document parseJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Encoded afresh on each call; Uuid::random gives the clipboard value a new id every time, so two
// calls need not produce identical text.
std::string sampleDocument() {
    AppData data = AppData::makeNew(Instant{1000});
    // The profile-side order number that competes with the clipboard's ORD-99 in the first rank
    // test.
    data.profiles[0].values[FieldType::orderNumber] = "PROFILE-1";
    // The surrounding spaces are stored on purpose: the custom rank case expects the value to come
    // out as "B-1".
    data.profiles[0].customValues["Badge"] = " B-1 ";
    ClipboardEntry entry;
    // The raw text is lowercase while the parsed value is "ORD-99"; rank must print the parsed
    // value.
    entry.originalText = "ord-99";
    // Rank echoes this time as the candidate's createdAt, while the profile candidate carries no
    // createdAt at all.
    entry.createdAt = Instant{900};
    entry.values.push_back(SemanticValue{Uuid::random(), FieldType::orderNumber, "ORD-99", 100});
    data.clipboard.push_back(entry);
    return json::encodeAppData(data);
}

TEST(RankCli, ListsCandidatesBestFirstWithTheStoredEncodings) {
    // --now fixes the ranking clock, so the pinned score does not depend on when the test runs.
    const auto result = cli({"rank", "--type", "orderNumber", "--now", "1000"}, sampleDocument());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto document = parseJson(result.out);
    ASSERT_TRUE(document.IsArray());
    ASSERT_EQ(document.Size(), 2u);
    EXPECT_STREQ(document[0]["value"].GetString(), "ORD-99"); // clipboard wins for task values
    // The exact score is pinned, so any change in how candidates are scored fails here.
    EXPECT_EQ(document[0]["score"].GetInt(), 177);
    EXPECT_EQ(document[0]["createdAt"].GetDouble(), 900);
    EXPECT_STREQ(document[0]["source"].GetString(), "Clipboard");
    EXPECT_STREQ(document[1]["sourceName"].GetString(), "Personal");
    EXPECT_FALSE(document[1].HasMember("createdAt"));

    // With the type "unknown", --custom picks the profile's custom value by name; no --now is
    // given, and a single candidate is expected.
    const auto custom = cli({"rank", "--type", "unknown", "--custom", "Badge"}, sampleDocument());
    ASSERT_EQ(custom.exitCode, 0);
    const auto customDocument = parseJson(custom.out);
    ASSERT_EQ(customDocument.Size(), 1u);
    EXPECT_STREQ(customDocument[0]["value"].GetString(), "B-1");
    EXPECT_STREQ(customDocument[0]["fieldType"].GetString(), "unknown");
}

// A sensitive copy's value leaves the command masked, as the history shows it, unless the user
// asks for values; a value of an ordinary copy beside it is printed as it is.
TEST(RankCli, KeepsSensitiveCopiesMaskedUnlessValuesAreAskedFor) {
    AppData data = AppData::makeNew(Instant{1000});
    ClipboardEntry secret;
    secret.originalText = "ORD-SECRET-4242";
    secret.createdAt = Instant{950};
    secret.isSensitive = true;
    secret.values.push_back(
        SemanticValue{Uuid::random(), FieldType::orderNumber, "ORD-SECRET-4242", 100});
    ClipboardEntry plain;
    plain.originalText = "ORD-PLAIN-7";
    plain.createdAt = Instant{900};
    plain.values.push_back(
        SemanticValue{Uuid::random(), FieldType::orderNumber, "ORD-PLAIN-7", 100});
    data.clipboard = {secret, plain};
    const std::string document = json::encodeAppData(data);

    // extra is spliced into the argument list, right after the verb when first is set and at the
    // end otherwise; revealed says whether the unmasked secret must appear in the output.
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        bool first; // placed before the other arguments
        bool revealed;
    };
    const Case cases[] = {{"default", {}, false, false},
                          {"values asked for", {"--values"}, false, true},
                          {"asked for before the type", {"--values"}, true, true},
                          {"after the end of options", {"--", "--values"}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"rank", "--type", "orderNumber", "--now", "1000"};
        // args.begin() + 1 is the position just after "rank", so the flag is also tried ahead of
        // --type.
        args.insert(c.first ? args.begin() + 1 : args.end(), c.extra.begin(), c.extra.end());
        const auto result = cli(args, document);
        // Only the "--" case has two extra arguments: after the end of options, "--values" is a
        // positional argument, which rank must refuse without printing the secret.
        if (c.extra.size() > 1) {
            EXPECT_NE(result.exitCode, 0) << "a stray positional is refused, not read as a flag";
            EXPECT_EQ(result.out.find("ORD-SECRET-4242"), std::string::npos);
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.find("ORD-SECRET-4242") != std::string::npos, c.revealed);
        // Both the masked and the revealed form end in 4242, so this holds in every successful
        // case.
        EXPECT_NE(result.out.find("4242"), std::string::npos) << "the masked form keeps its end";
        EXPECT_NE(result.out.find("ORD-PLAIN-7"), std::string::npos);
        // A successful run leaves standard error empty.
        EXPECT_TRUE(result.err.empty());
    }
}

TEST(ParseCli, PrintsTheEntryOrNullForBlankText) {
    const auto result =
        cli({"parse", "--source-app", "Mail", "--created-at", "42.5"}, "Email: jane@x.io");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto document = parseJson(result.out);
    EXPECT_EQ(document["createdAt"].GetDouble(), 42.5);
    EXPECT_STREQ(document["sourceApplicationName"].GetString(), "Mail");
    // Only the application name was given, so the bundle identifier must be left out of the JSON
    // rather than written as null.
    EXPECT_FALSE(document.HasMember("sourceBundleIdentifier"));
    EXPECT_STREQ(document["values"][0]["type"].GetString(), "email");

    // Input of only spaces, a newline and a tab counts as blank: the command still succeeds and
    // prints the JSON literal null.
    const auto blank = cli({"parse"}, " \n\t ");
    EXPECT_EQ(blank.exitCode, 0);
    EXPECT_EQ(blank.out, "null\n");
}

struct CliFailure {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int exitCode;
};

// Lets gtest name each parameter by its description instead of dumping the struct.
void PrintTo(const CliFailure& c, std::ostream* out) {
    *out << c.what;
}

class DataCliErrors : public testing::TestWithParam<CliFailure> {};

TEST_P(DataCliErrors, ExitWithTheDocumentedStatus) {
    const auto& c = GetParam();
    const auto result = cli(c.args, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
    // A failing run must print nothing on standard output and must explain itself on standard
    // error.
    EXPECT_TRUE(result.out.empty()) << c.what;
    EXPECT_FALSE(result.err.empty()) << c.what;
}

// Invocations the command cannot read (no type, an unknown option, a stray positional, no verb)
// must exit with 64. Well-formed invocations given bad data (an unknown type name, an unparsable
// or overflowing time, truncated JSON, a missing key) must exit with 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataCliErrors,
    testing::Values(
        CliFailure{"rank without a type", {"rank"}, "{}", 64},
        CliFailure{
            "rank with an unknown option", {"rank", "--type", "email", "--x", "1"}, "{}", 64},
        CliFailure{"rank with an unknown type", {"rank", "--type", "e-mail"}, sampleDocument(), 2},
        CliFailure{"rank with a bad time",
                   {"rank", "--type", "email", "--now", "soon"},
                   sampleDocument(),
                   2},
        CliFailure{"rank with a broken document", {"rank", "--type", "email"}, "{\"a\":", 2},
        CliFailure{"parse with a stray argument", {"parse", "text"}, "x", 64},
        CliFailure{"parse with a bad time", {"parse", "--created-at", "1e999"}, "x", 2},
        CliFailure{"appdata without verb", {"appdata"}, "{}", 64},
        CliFailure{"appdata with a missing key", {"appdata", "normalize"}, "{}", 2}));

TEST(AppDataCli, NormalizeAddsMissingProfilesAndWritesTheStoredForm) {
    AppData data = AppData::makeNew(Instant{5});
    // Removes the first profile of a fresh store; normalize must restore two profiles, with the
    // personal one second and the active id naming the first.
    data.profiles.erase(data.profiles.begin());
    const auto result = cli({"appdata", "normalize"}, json::encodeAppData(data));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto decoded = json::decodeAppData(result.out, Instant{});
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->profiles.size(), 2u);
    EXPECT_EQ(decoded->profiles[1].kind, ProfileKind::personal);
    EXPECT_EQ(decoded->activeProfileID, decoded->profiles[0].id);
    // The output must equal the encoding of its own decoded form plus a newline, so the command
    // prints the stored form and not merely an equivalent document.
    EXPECT_EQ(result.out, json::encodeAppData(*decoded) + "\n");
}

} // namespace
} // namespace penwright
