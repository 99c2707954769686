/*
 * Tests the candidate ranking used for filling: a recency score with fixed age bands, the score
 * each source earns for an ordinary field and for a task-specific one, and which field types get
 * nothing. Further cases cover the one-way widening of a field to related value types, the label
 * naming each candidate's origin, and how equal texts from profiles and the clipboard merge. The
 * last groups cover the total order of the ranked list and the separate lookup of custom profile
 * values by key. Small builders make profiles and clipboard entries, with every age measured back
 * from one fixed instant, so the expected scores and times are exact.
 */
#include "fill/CandidateRanker.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace penwright {
namespace {

using FT = FieldType;

// Every clipboard age and expected timestamp is computed from this one instant, so no case depends
// on the real clock.
const Instant now{800'000'000.0};

// The parsed result is dereferenced unchecked, so each text passed here must be a well-formed id.
Uuid uuid(const char* text) {
    return *Uuid::parse(text);
}

// Fixed ids let cases name the expected winner, and their text order decides ties; personalID is
// the active profile unless a case passes another.
const Uuid personalID = uuid("11111111-1111-4111-8111-111111111111");
const Uuid workID = uuid("22222222-2222-4222-8222-222222222222");

// The creation time is fixed and far in the past; the kind given here decides the label,
// "Personal" or "Work", that profile candidates carry.
UserProfile profile(Uuid id, ProfileKind kind, std::map<FT, std::string> values,
                    std::map<std::string, std::string> customValues = {}) {
    return UserProfile(id, kind, std::nullopt, std::move(values), std::move(customValues),
                       Instant{1.0});
}

// The id belongs to the single value, not to its entry, and a clipboard candidate reports this id,
// so cases that check ids build a Value first and keep it.
struct Value {
    FT type;
    std::string text;
    Uuid id = Uuid::random();
};

// The entry is created ageSeconds before now; pinned and application drive the source and label
// checked later.
ClipboardEntry entry(double ageSeconds, std::vector<Value> values, bool pinned = false,
                     std::optional<std::string> application = std::nullopt) {
    ClipboardEntry e;
    e.id = Uuid::random();
    // An entry with no values gets an empty original text, which the empty-offer case relies on.
    e.originalText = values.empty() ? std::string() : values.front().text;
    for (const Value& v : values) {
        e.values.push_back(SemanticValue{v.id, v.type, v.text, 80});
    }
    e.createdAt = now.advanced(-ageSeconds);
    e.isPinned = pinned;
    e.sourceApplicationName = std::move(application);
    return e;
}

// Profiles and clipboard are ranked together for one field type at the fixed instant, with
// personalID active by default.
std::vector<RankedCandidate> rank(FT type, const std::vector<UserProfile>& profiles,
                                  const std::vector<ClipboardEntry>& clipboard,
                                  const Uuid& active = personalID) {
    return CandidateRanker::rankedCandidates(type, profiles, active, clipboard, now);
}

std::vector<std::string> valuesOf(const std::vector<RankedCandidate>& ranked) {
    std::vector<std::string> out;
    for (const auto& c : ranked) {
        out.push_back(c.value);
    }
    return out;
}

constexpr double minute = 60, hour = 3'600, day = 86'400;

// ---- recency bands ----

struct RecencyCase {
    double ageSeconds;
    std::int64_t expected;

    // Gives each parameterised case a readable name in gtest output instead of a byte dump.
    friend void PrintTo(const RecencyCase& c, std::ostream* os) { *os << "age " << c.ageSeconds; }
};

class RecencyBands : public testing::TestWithParam<RecencyCase> {};

TEST_P(RecencyBands, ScoreFallsAtEachBoundary) {
    const RecencyCase& c = GetParam();
    // The creation time is now minus the age, so a negative age puts it in the future.
    EXPECT_EQ(CandidateRanker::recencyScore(now.advanced(-c.ageSeconds), now), c.expected)
        << "age " << c.ageSeconds;
}

// Each band is checked just below and at its edge: under 300 s scores 122, under 3600 s 116, under
// 86400 s 108, under 604800 s 100, and older 92; future times count as fresh and score 122.
INSTANTIATE_TEST_SUITE_P(Cases, RecencyBands,
                         testing::Values(RecencyCase{-3 * day, 122}, RecencyCase{-0.001, 122},
                                         RecencyCase{0, 122}, RecencyCase{299.999, 122},
                                         RecencyCase{300, 116}, RecencyCase{3'599, 116},
                                         RecencyCase{3'600, 108}, RecencyCase{86'399.5, 108},
                                         RecencyCase{86'400, 100}, RecencyCase{604'799.9, 100},
                                         RecencyCase{604'800, 92}, RecencyCase{400 * day, 92}));

// ---- score table: each source ranked alone for an ordinary and a task-specific field ----

enum class Source { activeProfile, otherProfile, clipboard, pinned };

// One row states what a single source scores for an email field and for an orderNumber field.
struct ScoreCase {
    const char* what;
    Source source;
    double ageSeconds;
    std::int64_t ordinaryScore; // email field
    std::int64_t taskScore;     // orderNumber field

    friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.what; }
};

class ScoreTable : public testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTable, BothColumns) {
    const ScoreCase& c = GetParam();
    std::vector<UserProfile> profiles;
    std::vector<ClipboardEntry> clipboard;
    const std::map<FT, std::string> values{{FT::email, "jo@example.com"},
                                           {FT::orderNumber, "PO-1"}};
    // Only one source is present per case, so the ranked list must hold exactly one candidate.
    switch (c.source) {
    case Source::activeProfile:
        profiles.push_back(profile(personalID, ProfileKind::personal, values));
        break;
    case Source::otherProfile:
        profiles.push_back(profile(workID, ProfileKind::work, values));
        break;
    case Source::clipboard:
    case Source::pinned:
        // One entry carries both values, so the same entry serves both field types in the loop
        // below.
        clipboard.push_back(entry(c.ageSeconds,
                                  {{FT::email, "jo@example.com"}, {FT::orderNumber, "PO-1"}},
                                  c.source == Source::pinned));
        break;
    }
    // Ranks once per column; the candidate's field type must be the one asked for.
    for (auto [type, expected] :
         {std::pair{FT::email, c.ordinaryScore}, std::pair{FT::orderNumber, c.taskScore}}) {
        const auto ranked = rank(type, profiles, clipboard);
        ASSERT_EQ(ranked.size(), 1u) << c.what << " / " << rawValue(type);
        EXPECT_EQ(ranked[0].score, expected) << c.what << " / " << rawValue(type);
        EXPECT_EQ(ranked[0].fieldType, type) << c.what;
    }
}

// From the rows: a profile scores 165 when active and 135 otherwise, and 25 less for the task
// field; a clipboard entry scores its recency band for email and 55 more for orderNumber; pinning
// adds 35 in both columns, so a fresh pinned copy scores 122 + 35 = 157 and 177 + 35 = 212.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTable,
    testing::Values(ScoreCase{"active profile", Source::activeProfile, 0, 165, 140},
                    ScoreCase{"other profile", Source::otherProfile, 0, 135, 110},
                    ScoreCase{"clipboard, 4 minutes", Source::clipboard, 4 * minute, 122, 177},
                    ScoreCase{"clipboard, 30 minutes", Source::clipboard, 30 * minute, 116, 171},
                    ScoreCase{"clipboard, 5 hours", Source::clipboard, 5 * hour, 108, 163},
                    ScoreCase{"clipboard, 3 days", Source::clipboard, 3 * day, 100, 155},
                    ScoreCase{"clipboard, 8 days", Source::clipboard, 8 * day, 92, 147},
                    ScoreCase{"pinned, fresh", Source::pinned, 10, 157, 212},
                    ScoreCase{"pinned, 30 minutes", Source::pinned, 30 * minute, 151, 206},
                    ScoreCase{"pinned, 8 days", Source::pinned, 8 * day, 127, 182}));

// ---- refusals ----

TEST(CandidateRanker, ConsentAndUnknownFieldsGetNothing) {
    // The same consent and unknown values sit in both the profile and the clipboard, so a refusal
    // cannot be explained by a missing source.
    const std::vector profiles{profile(personalID, ProfileKind::personal,
                                       {{FT::consent, "I agree"}, {FT::unknown, "anything"}})};
    const std::vector clipboard{entry(5, {{FT::consent, "I agree"}, {FT::unknown, "anything"}})};
    for (FT type : {FT::consent, FT::unknown}) {
        EXPECT_TRUE(rank(type, profiles, clipboard).empty()) << rawValue(type);
        EXPECT_FALSE(CandidateRanker::bestCandidate(type, profiles, personalID, clipboard, now))
            << rawValue(type);
    }
}

TEST(CandidateRanker, ProfileValuesUseTheProfileDerivation) {
    // The name is derived from the first and last name, trimmed and joined into "Ada Lovelace";
    // the work profile's workEmail answers an email field at the inactive score 135 with the label
    // "Work".
    const std::vector profiles{
        profile(personalID, ProfileKind::personal,
                {{FT::firstName, " Ada "}, {FT::lastName, "Lovelace"}}),
        profile(workID, ProfileKind::work, {{FT::workEmail, "ada@work.example"}})};
    const auto names = rank(FT::name, profiles, {});
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], (RankedCandidate{personalID, "Ada Lovelace", FT::name,
                                         CandidateSource::profile, 165, std::nullopt, "Personal"}));

    const auto emails = rank(FT::email, profiles, {});
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0], (RankedCandidate{workID, "ada@work.example", FT::email,
                                          CandidateSource::profile, 135, std::nullopt, "Work"}));
}

// ---- semantic match table, both directions ----

bool widens(FT field, FT value) {
    // The only widenings allowed: the first type of each pair, as a field, accepts values of the
    // second type.
    static const std::vector<std::pair<FT, FT>> table{
        {FT::name, FT::preferredName},   {FT::name, FT::firstName},
        {FT::name, FT::lastName},        {FT::email, FT::secondaryEmail},
        {FT::email, FT::workEmail},      {FT::phone, FT::secondaryPhone},
        {FT::phone, FT::workPhone},      {FT::address, FT::addressLine1},
        {FT::address, FT::addressLine2},
    };
    return std::find(table.begin(), table.end(), std::pair{field, value}) != table.end();
}

TEST(CandidateRanker, ClipboardValuesMatchOnlyTheirKindOrTheListedWidenings) {
    int accepted = 0;
    for (FT field : allCases<FT>()) {
        // Blocked field types are skipped here because the refusal test covers them.
        if (isBlockedFromAutomaticFill(field)) {
            continue;
        }
        for (FT valueType : allCases<FT>()) {
            const auto ranked = rank(field, {}, {entry(5, {{valueType, "v"}})});
            // A value matches only its own type or a listed widening, never the reverse.
            const bool expected = field == valueType || widens(field, valueType);
            EXPECT_EQ(ranked.size(), expected ? 1u : 0u)
                << rawValue(field) << " field, " << rawValue(valueType) << " value";
            accepted += ranked.empty() ? 0 : 1;
        }
    }
    // Each field type that is not blocked accepts its own type once, which accounts for 26, and
    // the nine listed pairs add one each.
    EXPECT_EQ(accepted, 26 + 9);
}

struct MatchCase {
    FT field;
    FT value;
    bool accepted;

    friend void PrintTo(const MatchCase& c, std::ostream* os) {
        *os << rawValue(c.field) << " <- " << rawValue(c.value);
    }
};

class SemanticMatchExamples : public testing::TestWithParam<MatchCase> {};

// Each row pairs a widening with its reverse or with an unlisted neighbour, so only the listed
// direction yields a candidate.
TEST_P(SemanticMatchExamples, WideningIsOneWay) {
    const MatchCase& c = GetParam();
    const auto ranked = rank(c.field, {}, {entry(5, {{c.value, "v"}})});
    EXPECT_EQ(!ranked.empty(), c.accepted) << rawValue(c.field) << " <- " << rawValue(c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, SemanticMatchExamples,
                         testing::Values(MatchCase{FT::name, FT::firstName, true},
                                         MatchCase{FT::firstName, FT::name, false},
                                         MatchCase{FT::email, FT::workEmail, true},
                                         MatchCase{FT::workEmail, FT::email, false},
                                         MatchCase{FT::phone, FT::secondaryPhone, true},
                                         MatchCase{FT::secondaryPhone, FT::phone, false},
                                         MatchCase{FT::address, FT::addressLine2, true},
                                         MatchCase{FT::addressLine1, FT::address, false},
                                         MatchCase{FT::name, FT::middleName, false},
                                         MatchCase{FT::address, FT::city, false}));

// The phone value is dropped, and both email-like values become email candidates with their spaces
// kept as stored; both are 5 s old, so each scores 122 and carries the time now minus 5 and the
// entry's application name.
TEST(CandidateRanker, EveryMatchingValueOfAnEntryIsACandidateAsStored) {
    const Value first{FT::email, " a@example.com "};
    const Value second{FT::secondaryEmail, "b@example.com"};
    const auto ranked =
        rank(FT::email, {}, {entry(5, {first, {FT::phone, "555 0100"}, second}, false, "Mail")});
    ASSERT_EQ(ranked.size(), 2u);
    // Equal score and time: ordered by id text.
    const bool firstLeads = first.id.string() < second.id.string();
    const RankedCandidate a{first.id, " a@example.com ", FT::email, CandidateSource::clipboard,
                            122,      now.advanced(-5),  "Mail"};
    const RankedCandidate b{second.id, "b@example.com",  FT::email, CandidateSource::clipboard,
                            122,       now.advanced(-5), "Mail"};
    EXPECT_EQ(ranked[0], firstLeads ? a : b);
    EXPECT_EQ(ranked[1], firstLeads ? b : a);
}

// ---- labels ----

struct LabelCase {
    // The entry's pinned flag and application decide the source and the label.
    const char* what;
    bool pinned;
    std::optional<std::string> application;
    CandidateSource source;
    const char* label;

    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.what; }
};

class SourceLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(SourceLabels, NameTheOrigin) {
    const LabelCase& c = GetParam();
    // A city value 5 s old always gives exactly one candidate, so only its source and label differ
    // between rows.
    const auto ranked =
        rank(FT::city, {}, {entry(5, {{FT::city, "Oslo"}}, c.pinned, c.application)});
    ASSERT_EQ(ranked.size(), 1u) << c.what;
    EXPECT_EQ(ranked[0].source, c.source) << c.what;
    EXPECT_EQ(ranked[0].sourceName, c.label) << c.what;
}

// An unpinned copy is labelled with its application, or "Clipboard" when none is known; a pinned
// copy is labelled "Pinned Library" whatever its application.
INSTANTIATE_TEST_SUITE_P(Cases, SourceLabels,
                         testing::Values(LabelCase{"copied in an app", false, "Notes",
                                                   CandidateSource::clipboard, "Notes"},
                                         LabelCase{"unknown app", false, std::nullopt,
                                                   CandidateSource::clipboard, "Clipboard"},
                                         LabelCase{"pinned from an app", true, "Notes",
                                                   CandidateSource::pinned, "Pinned Library"},
                                         LabelCase{"pinned, unknown app", true, std::nullopt,
                                                   CandidateSource::pinned, "Pinned Library"}));

// ---- merging ----

TEST(CandidateRanker, SameValueInBothProfilesKeepsTheActiveOne) {
    // The two addresses differ only in letter case and merge into one candidate; in both list
    // orders the active profile's id wins with the active score 165.
    const auto personal =
        profile(personalID, ProfileKind::personal, {{FT::email, "Jo@Example.com"}});
    const auto work = profile(workID, ProfileKind::work, {{FT::email, "jo@example.com"}});
    for (const Uuid& active : {personalID, workID}) {
        for (const auto& profiles : {std::vector{personal, work}, std::vector{work, personal}}) {
            const auto ranked = rank(FT::email, profiles, {}, active);
            ASSERT_EQ(ranked.size(), 1u);
            EXPECT_EQ(ranked[0].id, active);
            EXPECT_EQ(ranked[0].score, 165);
        }
    }
}

// One profile value and one clipboard value with equal text after normalising; winner and score
// name the single candidate left.
struct MergeCase {
    const char* what;
    FT type;
    std::string profileValue;
    bool profileActive;
    std::string clipboardValue;
    double ageSeconds;
    bool pinned;
    CandidateSource winner;
    std::int64_t score;

    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.what; }
};

class ProfileAndClipboardDuplicates : public testing::TestWithParam<MergeCase> {};

TEST_P(ProfileAndClipboardDuplicates, MergeIntoTheHigherRanked) {
    const MergeCase& c = GetParam();
    const Value copied{c.type, c.clipboardValue};
    const auto owner = c.profileActive ? personalID : workID;
    // Whether the profile is active depends only on its id matching personalID; its kind is work
    // in every row.
    const std::vector profiles{profile(owner, ProfileKind::work, {{c.type, c.profileValue}})};
    const std::vector clipboard{entry(c.ageSeconds, {copied}, c.pinned)};
    const auto ranked = rank(c.type, profiles, clipboard);
    ASSERT_EQ(ranked.size(), 1u) << c.what;
    EXPECT_EQ(ranked[0].source, c.winner) << c.what;
    EXPECT_EQ(ranked[0].score, c.score) << c.what;
    const bool fromProfile = c.winner == CandidateSource::profile;
    EXPECT_EQ(ranked[0].id, fromProfile ? owner : copied.id) << c.what;
    EXPECT_EQ(ranked[0].value, fromProfile ? c.profileValue : c.clipboardValue) << c.what;
}

// In each row the higher score survives: the active profile's 165 beats a 5 s copy at 122 despite
// padding and case; a pinned copy at 157 beats the other profile's 135 even with the doubled
// space; a 30-day copy at 92 loses to 135; for order numbers even a 30-day copy at 147 beats the
// active profile's 140; and a fresh serial-number copy at 177 does too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileAndClipboardDuplicates,
    testing::Values(
        MergeCase{"ordinary: fresh copy folds into the active profile", FT::email, "jo@example.com",
                  true, " JO@example.com\n", 5, false, CandidateSource::profile, 165},
        MergeCase{"ordinary: pinned copy outranks the other profile", FT::city, "New  York", false,
                  "new york", 5, true, CandidateSource::pinned, 157},
        MergeCase{"ordinary: old copy folds into the other profile", FT::city, "New York", false,
                  "NEW YORK", 30 * day, false, CandidateSource::profile, 135},
        MergeCase{"order number: even an old copy replaces the active profile", FT::orderNumber,
                  "AB-123", true, "ab-123", 30 * day, false, CandidateSource::clipboard, 147},
        MergeCase{"serial number: a fresh copy replaces the profile", FT::serialNumber,
                  "SN\xC2\xA0"
                  "42",
                  true, "sn 42", 5, false, CandidateSource::clipboard, 177}));

// Both copies are under 300 s old and score 177, and their texts merge; the tie goes to the newer
// copy, which keeps its own id, value, time and application label in either list order.
TEST(CandidateRanker, SameOrderNumberCopiedTwiceKeepsTheNewerCopy) {
    const Value older{FT::orderNumber, "AB-123 "};
    const Value newer{FT::orderNumber, "ab-123"};
    const auto olderEntry = entry(200, {older}, false, "Mail");
    const auto newerEntry = entry(20, {newer}, false, "Browser");
    for (const auto& clipboard :
         {std::vector{newerEntry, olderEntry}, std::vector{olderEntry, newerEntry}}) {
        const auto ranked = rank(FT::orderNumber, {}, clipboard);
        ASSERT_EQ(ranked.size(), 1u);
        EXPECT_EQ(ranked[0],
                  (RankedCandidate{newer.id, "ab-123", FT::orderNumber, CandidateSource::clipboard,
                                   177, now.advanced(-20), "Browser"}));
    }
}

// Only the trailing period differs, yet that is enough to keep two separate candidates.
TEST(CandidateRanker, DifferentTextsAreNotMerged) {
    const auto ranked =
        rank(FT::company, {}, {entry(5, {{FT::company, "Acme Ltd"}, {FT::company, "Acme Ltd."}})});
    EXPECT_EQ(ranked.size(), 2u);
}

// ---- ordering ----

TEST(CandidateRanker, OrdersByScoreThenNewerThenIdText) {
    const Uuid thirdID = uuid("33333333-3333-4333-8333-333333333333");
    // The active personal profile scores 165; the other two are inactive at 135 and carry no time.
    const std::vector profiles{
        profile(workID, ProfileKind::work, {{FT::email, "other@work.example"}}),
        profile(personalID, ProfileKind::personal, {{FT::email, "me@home.example"}}),
        profile(thirdID, ProfileKind::work, {{FT::email, "third@work.example"}})};
    // Ids chosen so that a digit sorts before a letter in the same position.
    const Value lowID{FT::email, "low-id@example.com",
                      uuid("9FFFFFFF-0000-4000-8000-000000000000")};
    const Value highID{FT::email, "high-id@example.com",
                       uuid("A0000000-0000-4000-8000-000000000000")};
    // The ages put the pinned 2-day copy at 100 + 35 = 135 and the pinned 9-day copy at 92 + 35 =
    // 127, the figures the comments use.
    const std::vector clipboard{
        entry(2 * day, {{FT::email, "pinned-2d@example.com"}}, true), // 135, has a time
        entry(10, {{FT::email, "fresh@example.com"}}),                // 122
        entry(400, {highID, lowID}),                                  // 116, same time
        entry(350, {{FT::email, "newer-116@example.com"}}),           // 116, newer
        entry(9 * day, {{FT::email, "pinned-9d@example.com"}}, true), // 127
    };
    const std::vector<std::string> expected{
        "me@home.example",                              // 165
        "pinned-2d@example.com",                        // 135, newer than a profile's absent time
        "other@work.example",    "third@work.example",  // 135, no time, by id text
        "pinned-9d@example.com",                        // 127
        "fresh@example.com",                            // 122
        "newer-116@example.com",                        // 116, newer
        "low-id@example.com",    "high-id@example.com", // 116, same time, by id text
    };
    EXPECT_EQ(valuesOf(rank(FT::email, profiles, clipboard)), expected);

    // The order is total: reversing the inputs changes nothing.
    const std::vector reversedProfiles(profiles.rbegin(), profiles.rend());
    const std::vector reversedClipboard(clipboard.rbegin(), clipboard.rend());
    EXPECT_EQ(valuesOf(rank(FT::email, reversedProfiles, reversedClipboard)), expected);

    // The best candidate is the first of the full ranking, not a separate computation.
    const auto best =
        CandidateRanker::bestCandidate(FT::email, profiles, personalID, clipboard, now);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, rank(FT::email, profiles, clipboard).front());
}

TEST(CandidateRanker, NothingToOfferIsEmpty) {
    // A profile value of only spaces is no candidate, and neither is an entry with no values.
    const std::vector profiles{profile(personalID, ProfileKind::personal, {{FT::city, "  "}})};
    EXPECT_TRUE(rank(FT::city, profiles, {entry(5, {})}).empty());
    EXPECT_FALSE(CandidateRanker::bestCandidate(FT::city, profiles, personalID, {}, now));
}

// ---- custom values ----

struct CustomCase {
    // Ids, values and scores in expected and scores are index-aligned with the ranked output.
    const char* what;
    std::map<std::string, std::string> personalValues;
    std::map<std::string, std::string> workValues;
    std::vector<std::pair<Uuid, std::string>> expected; // id, value
    std::vector<std::int64_t> scores;

    friend void PrintTo(const CustomCase& c, std::ostream* os) { *os << c.what; }
};

class CustomCandidates : public testing::TestWithParam<CustomCase> {};

TEST_P(CustomCandidates, ExactKeyTrimmedValueActiveFirst) {
    const CustomCase& c = GetParam();
    // Work listed first so that the active Personal profile must be sorted ahead of it.
    const std::vector profiles{profile(workID, ProfileKind::work, {}, c.workValues),
                               profile(personalID, ProfileKind::personal, {}, c.personalValues)};
    // Custom values are looked up by the exact key "Badge ID"; each result is a profile candidate
    // of type unknown with no time, scored 165 for the active profile and 130 otherwise.
    const auto ranked = CandidateRanker::customCandidates("Badge ID", profiles, personalID);
    ASSERT_EQ(ranked.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const bool active = c.expected[i].first == personalID;
        EXPECT_EQ(ranked[i], (RankedCandidate{c.expected[i].first, c.expected[i].second,
                                              FT::unknown, CandidateSource::profile, c.scores[i],
                                              std::nullopt, active ? "Personal" : "Work"}))
            << c.what << " #" << i;
    }
}

// Values are trimmed (" W-7 " becomes "W-7"), blank ones are skipped, equal values from two
// profiles stay separate, and a key differing only in case or spacing does not match.
INSTANTIATE_TEST_SUITE_P(Cases, CustomCandidates,
                         testing::Values(CustomCase{"only the inactive profile has it",
                                                    {},
                                                    {{"Badge ID", " W-7 "}},
                                                    {{workID, "W-7"}},
                                                    {130}},
                                         CustomCase{"both, active sorted first, no merging",
                                                    {{"Badge ID", "B-1"}},
                                                    {{"Badge ID", "B-1"}},
                                                    {{personalID, "B-1"}, {workID, "B-1"}},
                                                    {165, 130}},
                                         CustomCase{"blank value is skipped",
                                                    {{"Badge ID", " \n\t"}},
                                                    {{"Badge ID", "W-7"}},
                                                    {{workID, "W-7"}},
                                                    {130}},
                                         CustomCase{"key differs in case or spacing",
                                                    {{"badge id", "x"}},
                                                    {{"Badge  ID", "y"}},
                                                    {},
                                                    {}}));

// Neither profile is the active one, so both score 130 and the tie falls to id text, where the id
// starting with "0" sorts first; an empty key finds nothing.
TEST(CandidateRanker, CustomCandidatesWithEqualScoresSortByIdText) {
    const Uuid high = uuid("B0000000-0000-4000-8000-000000000000");
    const Uuid low = uuid("00000000-0000-4000-8000-00000000000F");
    const std::vector profiles{profile(high, ProfileKind::work, {}, {{"Gate", "2"}}),
                               profile(low, ProfileKind::work, {}, {{"Gate", "1"}})};
    const auto ranked = CandidateRanker::customCandidates("Gate", profiles, personalID);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].id, low);
    EXPECT_EQ(ranked[1].id, high);
    EXPECT_EQ(ranked[0].score, 130);
    EXPECT_TRUE(CandidateRanker::customCandidates("", profiles, personalID).empty());
}

} // namespace
} // namespace penwright
