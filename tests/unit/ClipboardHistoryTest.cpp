/*
 * Checks ClipboardHistory, which edits the AppData record it is built with and calls the given
 * save callback after changes. capture is gated on onboarding and pause and drops rich text unless
 * that is enabled. It removes unpinned copies of the same text, or only re-dates the first pinned
 * copy, and groups the entry with the newest unpinned one from the same source within 20 seconds.
 * It then applies retention and leaves the list newest first. applyRetention ages out unpinned
 * entries, enforces the history limit while keeping pins and trims the activity log, all without
 * saving. The edit methods are checked for what they change and for when they save.
 */
#include "clipboard/ClipboardHistory.hpp"

#include <algorithm>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace penwright {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using FT = FieldType;

// Every instant in these tests is an offset from this fixed point, so ages and gaps are exact
// numbers of seconds.
const Instant start{760'000'000.0};
// Bundle identifiers stand for the source application; grouping compares them exactly, so a change
// of case makes a different application.
const std::optional<std::string> editor = "com.example.editor";
const std::optional<std::string> mail = "com.example.mail";

constexpr double day = 86'400.0;

// Builds an unpinned entry with fresh ids and one unknown-typed value that holds the whole text at
// confidence 0. The application name is set exactly when a bundle is given, so an absent bundle
// leaves the entry with no known source at all.
ClipboardEntry copyOf(std::string text, Instant at,
                      std::optional<std::string> bundle = "com.example.editor") {
    ClipboardEntry entry;
    entry.id = Uuid::random();
    entry.originalText = std::move(text);
    entry.values = {SemanticValue{Uuid::random(), FT::unknown, entry.originalText, 0}};
    entry.createdAt = at;
    entry.sourceApplicationName = bundle ? std::optional<std::string>("Editor") : std::nullopt;
    entry.sourceBundleIdentifier = std::move(bundle);
    return entry;
}

ClipboardEntry pinnedCopyOf(std::string text, Instant at) {
    ClipboardEntry entry = copyOf(std::move(text), at);
    entry.isPinned = true;
    return entry;
}

std::vector<std::string> textsOf(const std::vector<ClipboardEntry>& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) {
        texts.push_back(entry.originalText);
    }
    return texts;
}

// True when createdAt never increases along the list; the strict comparison lets equal instants
// sit side by side.
bool newestFirst(const std::vector<ClipboardEntry>& entries) {
    return std::is_sorted(entries.begin(), entries.end(),
                          [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
}

// The application model's record and its save, as the history sees them.
struct Harness {
    // Onboarding counts as done, so capture stores by default; the gate test overrides this.
    Harness() { data.onboardingCompleted = true; }

    AppData data;
    // Counts calls of the save callback, which is how the tests tell when the history persists.
    int persists = 0;
    // Declared after data and persists so that both exist when the history is built with them,
    // since members are initialised in declaration order. Tests replace data.clipboard between
    // calls, and the history has to work on whatever list data holds at that moment.
    ClipboardHistory history{data, [this] { ++persists; }};
};

// Puts the harness together with gtest's fixture base, so TEST_F bodies reach data, persists and
// history directly.
class ClipboardHistoryTest : public Harness, public ::testing::Test {};

// --- Capture ---------------------------------------------------------------------------------

struct GateCase {
    const char* what;
    bool onboardingCompleted;
    bool isPaused;
    bool stored;
};

void PrintTo(const GateCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryCaptureGateTest : public Harness, public ::testing::TestWithParam<GateCase> {};

TEST_P(HistoryCaptureGateTest, StoresOnlyAfterOnboardingAndWhileRunning) {
    const GateCase& c = GetParam();
    data.onboardingCompleted = c.onboardingCompleted;
    data.settings.isPaused = c.isPaused;
    // Daily retention plus a thirty-day-old entry make retention visible: a stored capture also
    // removes the old entry.
    data.settings.retention = RetentionPolicy::daily;
    data.clipboard = {copyOf("old", start.advanced(-30 * day))};

    history.capture(copyOf("new", start), start);

    if (c.stored) {
        EXPECT_THAT(textsOf(data.clipboard), ElementsAre("new"));
        // One save per stored capture.
        EXPECT_EQ(persists, 1);
    } else {
        // Not even retention runs: the outdated entry is still there.
        EXPECT_THAT(textsOf(data.clipboard), ElementsAre("old"));
        EXPECT_EQ(persists, 0);
    }
}

// Only the onboarded, unpaused row stores; a pause, unfinished onboarding, or both, each block the
// capture.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryCaptureGateTest,
                         ::testing::Values(GateCase{"running", true, false, true},
                                           GateCase{"before onboarding", false, false, false},
                                           GateCase{"paused", true, true, false},
                                           GateCase{"paused before onboarding", false, true,
                                                    false}));

TEST_F(ClipboardHistoryTest, KeepsRichTextOnlyWhenCaptureIsOn) {
    for (const bool captureRichText : {true, false}) {
        // Cleared each round, so front() is this round's capture.
        data.clipboard.clear();
        data.settings.captureRichText = captureRichText;
        ClipboardEntry entry = copyOf("styled", start);
        entry.richText = std::vector<std::uint8_t>{'{', '\\', 'r', 't', 'f', '}'};

        history.capture(entry, start);

        ASSERT_EQ(data.clipboard.size(), 1u);
        // Rich text survives only when captureRichText is on, and then its bytes are kept
        // unchanged.
        EXPECT_EQ(data.clipboard.front().richText.has_value(), captureRichText);
        if (captureRichText) {
            EXPECT_EQ(data.clipboard.front().richText, entry.richText);
        }
    }
}

struct DuplicateCase {
    const char* what;
    std::string first;
    std::string second;
    std::vector<std::string> expected;
};

void PrintTo(const DuplicateCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryDuplicateTest : public Harness, public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(HistoryDuplicateTest, KeepsOnlyTheLatestCopyOfAText) {
    const DuplicateCase& c = GetParam();
    data.clipboard = {copyOf("unrelated", start.advanced(-300))};
    // The 100 s gap is past the grouping window, so only duplicate handling shapes the result.
    history.capture(copyOf(c.first, start.advanced(-100)), start);
    const ClipboardEntry second = copyOf(c.second, start);
    history.capture(second, start);

    EXPECT_EQ(textsOf(data.clipboard), c.expected);
    // The copy that survives is the newly captured entry, not the older one kept in place.
    EXPECT_EQ(data.clipboard.front().id, second.id);
    // Both captures save, whether or not they were duplicates.
    EXPECT_EQ(persists, 2);
}

// Texts count as the same after trimming both ends, treating runs of spaces and line breaks as one
// space and a no-break space as a space; differences in letter case or punctuation still tell
// texts apart, so both copies stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryDuplicateTest,
    ::testing::Values(
        DuplicateCase{"identical", "Order A-17", "Order A-17", {"Order A-17", "unrelated"}},
        DuplicateCase{
            "extra inner spaces", "Order A-17", "Order   A-17", {"Order   A-17", "unrelated"}},
        DuplicateCase{"ends and line breaks",
                      "Order A-17",
                      "\n  Order\nA-17 \r\n",
                      {"\n  Order\nA-17 \r\n", "unrelated"}},
        DuplicateCase{
            "no-break space", "Order\u00A0A-17", "Order A-17", {"Order A-17", "unrelated"}},
        DuplicateCase{"letter case differs",
                      "Order A-17",
                      "order a-17",
                      {"order a-17", "Order A-17", "unrelated"}},
        DuplicateCase{"punctuation differs",
                      "Order A-17",
                      "Order A17",
                      {"Order A17", "Order A-17", "unrelated"}}));

// Duplicates are found across the whole list, not only at its head, and regardless of source: the
// new copy comes from mail and the old ones from the editor, and leading or trailing spaces on
// either side make no difference.
TEST_F(ClipboardHistoryTest, RemovesEveryUnpinnedCopyOfTheTextWherever) {
    // Older duplicates can sit anywhere, e.g. after a vault written by an older build.
    data.clipboard = {copyOf("a", start.advanced(-10)), copyOf("dup", start.advanced(-20)),
                      copyOf("b", start.advanced(-30)), copyOf(" dup", start.advanced(-40))};

    history.capture(copyOf("dup ", start, mail), start);

    EXPECT_THAT(textsOf(data.clipboard), ElementsAre("dup ", "a", "b"));
}

TEST_F(ClipboardHistoryTest, DetectsDuplicatesAfterTheListIsReplaced) {
    history.capture(copyOf("alpha", start.advanced(-100)), start);
    history.capture(copyOf("beta", start.advanced(-50)), start);
    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("beta", "alpha"));

    // The model may swap in a whole new record between calls (a vault reload, say); what the
    // history learnt about the old list must not leak into the new one.
    data.clipboard = {copyOf("alpha ", start.advanced(-40)), copyOf("delta", start.advanced(-60))};
    // "alpha " with its trailing space exists only in the replaced list, and it is still found and
    // removed.
    history.capture(copyOf("alpha", start), start);

    EXPECT_THAT(textsOf(data.clipboard), ElementsAre("alpha", "delta"));
}

// A pinned copy of the same text is not replaced: it keeps its text, values, source and rich text,
// takes only the new createdAt and moves to the front, and the incoming entry is dropped.
TEST_F(ClipboardHistoryTest, CopyingAPinnedTextAgainRefreshesThePin) {
    ClipboardEntry pinned = pinnedCopyOf("Jane  Doe", start.advanced(-5 * day));
    pinned.values = {SemanticValue{Uuid::random(), FT::name, "Jane Doe", 100}};
    pinned.sourceApplicationName = "Contacts";
    pinned.sourceBundleIdentifier = "com.example.contacts";
    pinned.richText = std::vector<std::uint8_t>{1, 2, 3};
    data.clipboard = {copyOf("newer", start.advanced(-day)), pinned,
                      copyOf("older", start.advanced(-6 * day))};

    ClipboardEntry again = copyOf("Jane Doe\n", start, mail);
    again.values = {SemanticValue{Uuid::random(), FT::company, "Jane Doe", 50}};
    history.capture(again, start);

    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("Jane  Doe", "newer", "older"));
    ClipboardEntry expected = pinned;
    // createdAt is the only field allowed to differ from the stored pin.
    expected.createdAt = again.createdAt;
    EXPECT_EQ(data.clipboard.front(), expected);
    EXPECT_EQ(persists, 1);
}

// With several duplicates including pins, only the first pinned one in list order is re-dated; the
// later pin and the unpinned copy stay untouched, and no new entry is added.
TEST_F(ClipboardHistoryTest, RefreshUsesTheFirstPinnedDuplicateAndLeavesUnpinnedOnes) {
    const ClipboardEntry first = pinnedCopyOf("code", start.advanced(-100));
    const ClipboardEntry second = pinnedCopyOf("code", start.advanced(-200));
    const ClipboardEntry unpinned = copyOf("code", start.advanced(-300));
    data.clipboard = {first, second, unpinned};

    history.capture(copyOf("code", start), start);

    ASSERT_EQ(data.clipboard.size(), 3u);
    EXPECT_EQ(data.clipboard[0].id, first.id);
    EXPECT_EQ(data.clipboard[0].createdAt, start);
    EXPECT_EQ(data.clipboard[1], second);
    EXPECT_EQ(data.clipboard[2], unpinned);
}

// --- Grouping --------------------------------------------------------------------------------

struct GroupCase {
    const char* what;
    double gapSeconds;
    std::optional<std::string> previousBundle;
    std::optional<std::string> newBundle;
    bool grouped;
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryGroupingTest : public Harness, public ::testing::TestWithParam<GroupCase> {};

TEST_P(HistoryGroupingTest, GroupsQuickCopiesFromTheSameApplication) {
    const GroupCase& c = GetParam();
    // capture's second argument is start for both copies; the gap comes from the entries' own
    // createdAt.
    history.capture(copyOf("first", start, c.previousBundle), start);
    history.capture(copyOf("second", start.advanced(c.gapSeconds), c.newBundle), start);

    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("second", "first"));
    const auto& newer = data.clipboard[0];
    const auto& previous = data.clipboard[1];
    // Grouped copies share one present group id; otherwise neither copy gets one.
    if (c.grouped) {
        ASSERT_TRUE(newer.groupID.has_value());
        EXPECT_EQ(newer.groupID, previous.groupID);
    } else {
        EXPECT_FALSE(newer.groupID.has_value());
        EXPECT_FALSE(previous.groupID.has_value());
    }
}

// The window is strictly under 20 s: 19.999 groups and 20.0 does not. Two absent bundles count as
// the same application, while one absent and one present do not, and the bundle comparison is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryGroupingTest,
    ::testing::Values(GroupCase{"same application 19 s", 19.0, editor, editor, true},
                      GroupCase{"same application at once", 0.0, editor, editor, true},
                      GroupCase{"just under the window", 19.999, editor, editor, true},
                      GroupCase{"exactly the window", 20.0, editor, editor, false},
                      GroupCase{"after the window", 45.0, editor, editor, false},
                      GroupCase{"both applications unknown", 5.0, std::nullopt, std::nullopt, true},
                      GroupCase{"different applications", 5.0, editor, mail, false},
                      GroupCase{"known then unknown", 5.0, editor, std::nullopt, false},
                      GroupCase{"unknown then known", 5.0, std::nullopt, editor, false},
                      GroupCase{"bundle differs in case", 5.0, editor, "com.example.Editor",
                                false}));

// The copies' instants come from the wall clock, which may be set between two copies; the time
// that really passed decides. A previous copy filed without a reading (an earlier session's)
// is judged by the instants.
TEST_F(ClipboardHistoryTest, GroupingFollowsElapsedTimeWhateverTheWallClockDid) {
    struct Case {
        const char* what;
        double instantGap;
        std::optional<double> elapsedGap; // absent: the previous copy has no reading
        bool grouped;
    };
    const Case cases[] = {
        {"clock set an hour back between quick copies", -3600 + 5, 5.0, true},
        {"clock set an hour back, copies 30 s apart", -3600 + 30, 30.0, false},
        {"clock set an hour forward between quick copies", 3600 + 5, 5.0, true},
        {"clock untouched", 5.0, 5.0, true},
        {"previous copy from an earlier session", 5.0, std::nullopt, true},
        {"previous copy from an earlier session, long ago", 45.0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness for each case, since all cases run inside one test.
        Harness h;
        const double firstReading = 1000.0;
        // The first copy gets an elapsed reading only in cases that have an elapsedGap; otherwise
        // it is filed without one.
        h.history.capture(copyOf("first", start), start,
                          c.elapsedGap ? std::optional<double>(firstReading) : std::nullopt);
        const Instant later = start.advanced(c.instantGap);
        // The second copy always has a reading. In the first case the instants differ by -3595 s
        // but the readings by 5 s, so the copies group.
        h.history.capture(copyOf("second", later), later,
                          firstReading + c.elapsedGap.value_or(c.instantGap));
        ASSERT_EQ(h.data.clipboard.size(), 2u);
        // Counts as grouped only when the newer entry has an id and the older one shares it.
        const bool grouped = h.data.clipboard[0].groupID.has_value() &&
                             h.data.clipboard[0].groupID == h.data.clipboard[1].groupID;
        EXPECT_EQ(grouped, c.grouped);
    }
}

// Each gap is measured from the newest copy: two at 19 s joins one, three at 29 s (10 s after two)
// joins, four at 48 s (19 s after three) joins, and five at 68 s (20 s after four) does not.
TEST_F(ClipboardHistoryTest, ThirdQuickCopyJoinsTheSameRecord) {
    history.capture(copyOf("one", start), start);
    history.capture(copyOf("two", start.advanced(19)), start);
    const auto group = data.clipboard.front().groupID;
    ASSERT_TRUE(group.has_value());

    history.capture(copyOf("three", start.advanced(29)), start);
    // Measured from the newest copy, not the first: 48 s after "one" still joins.
    history.capture(copyOf("four", start.advanced(48)), start);
    history.capture(copyOf("five", start.advanced(68)), start);

    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("five", "four", "three", "two", "one"));
    EXPECT_FALSE(data.clipboard[0].groupID.has_value());
    // The four grouped copies all carry the id given when two joined one.
    for (std::size_t i = 1; i < data.clipboard.size(); ++i) {
        EXPECT_EQ(data.clipboard[i].groupID, group) << data.clipboard[i].originalText;
    }
}

// A group id already on the incoming entry is ignored: the pair ends up in a group that is neither
// that foreign one nor absent.
TEST_F(ClipboardHistoryTest, IncomingGroupIsReplacedByThePreviousEntrysGroup) {
    history.capture(copyOf("one", start), start);
    ClipboardEntry incoming = copyOf("two", start.advanced(5));
    const Uuid foreign = Uuid::random();
    incoming.groupID = foreign;

    history.capture(incoming, start);

    ASSERT_EQ(data.clipboard.size(), 2u);
    ASSERT_TRUE(data.clipboard[1].groupID.has_value());
    EXPECT_NE(data.clipboard[1].groupID, foreign);
    EXPECT_EQ(data.clipboard[0].groupID, data.clipboard[1].groupID);
}

// Pins are skipped when looking for the previous copy: quick groups with loose, 15 s older, past
// the pin, and the pin stays ungrouped.
TEST_F(ClipboardHistoryTest, GroupsWithTheNewestUnpinnedEntryPastPins) {
    data.clipboard = {pinnedCopyOf("pin", start.advanced(10)), copyOf("loose", start)};

    history.capture(copyOf("quick", start.advanced(15)), start);

    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("quick", "pin", "loose"));
    ASSERT_TRUE(data.clipboard[0].groupID.has_value());
    EXPECT_EQ(data.clipboard[0].groupID, data.clipboard[2].groupID);
    EXPECT_FALSE(data.clipboard[1].groupID.has_value());
}

TEST_F(ClipboardHistoryTest, DuplicateRemovedBeforeGroupingIsNotThePrevious) {
    // The newest unpinned entry is the duplicate itself; once it is gone, the next one is 60 s old.
    data.clipboard = {copyOf("same", start.advanced(-5)), copyOf("other", start.advanced(-60))};

    history.capture(copyOf("same", start), start);

    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("same", "other"));
    // Neither ends up grouped, so the surviving "same" carries no group id either.
    EXPECT_FALSE(data.clipboard[0].groupID.has_value());
    EXPECT_FALSE(data.clipboard[1].groupID.has_value());
}

// --- Retention -------------------------------------------------------------------------------

struct RetentionCase {
    const char* what;
    RetentionPolicy policy;
    // Ages in seconds of unpinned entries, named by their age; a pinned entry
    // 500 days old is always present as well.
    std::vector<double> ages;
    std::vector<std::string> survivors;
};

void PrintTo(const RetentionCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryRetentionPolicyTest : public Harness,
                                   public ::testing::TestWithParam<RetentionCase> {};

TEST_P(HistoryRetentionPolicyTest, AgesOutUnpinnedEntriesOnly) {
    const RetentionCase& c = GetParam();
    data.settings.retention = c.policy;
    // Each unpinned entry's text is its age in whole seconds, so the survivors are listed by age.
    for (const double age : c.ages) {
        data.clipboard.push_back(
            copyOf(std::to_string(static_cast<long>(age)), start.advanced(-age)));
    }
    // Appended last and oldest of all, so after the newest-first sort it is expected at the end.
    data.clipboard.push_back(pinnedCopyOf("pinned", start.advanced(-500 * day)));

    history.applyRetention(start);

    std::vector<std::string> expected = c.survivors;
    expected.push_back("pinned");
    EXPECT_EQ(textsOf(data.clipboard), expected);
    // applyRetention edits the record but does not call the save callback.
    EXPECT_EQ(persists, 0);
}

// Each policy keeps entries whose age is at most its span, the boundary included: daily keeps an
// entry exactly one day old and drops one a second older; weekly keeps seven days and monthly
// thirty. unset and never keep every age.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryRetentionPolicyTest,
                         ::testing::Values(RetentionCase{"daily",
                                                         RetentionPolicy::daily,
                                                         {60, day - 1, day, day + 1, 400 * day},
                                                         {"60", "86399", "86400"}},
                                           RetentionCase{"weekly",
                                                         RetentionPolicy::weekly,
                                                         {day + 1, 7 * day, 7 * day + 1, 400 * day},
                                                         {"86401", "604800"}},
                                           RetentionCase{
                                               "monthly",
                                               RetentionPolicy::monthly,
                                               {7 * day + 1, 30 * day, 30 * day + 1, 400 * day},
                                               {"604801", "2592000"}},
                                           RetentionCase{"unset keeps everything",
                                                         RetentionPolicy::unset,
                                                         {0, 60, 400 * day},
                                                         {"0", "60", "34560000"}},
                                           RetentionCase{"never keeps everything",
                                                         RetentionPolicy::never,
                                                         {0, 60, 400 * day},
                                                         {"0", "60", "34560000"}}));

struct LimitCase {
    const char* what;
    std::int64_t historyLimit;
    int pinned;
    int unpinned;
    int unpinnedKept;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryLimitTest : public Harness, public ::testing::TestWithParam<LimitCase> {};

TEST_P(HistoryLimitTest, KeepsPinsAndTheNewestUnpinnedEntriesThatFit) {
    const LimitCase& c = GetParam();
    data.settings.historyLimit = c.historyLimit;
    data.settings.retention = RetentionPolicy::never;
    // Interleaved ages, pins older than most unpinned entries, all within a minute.
    for (int i = 0; i < c.unpinned; ++i) {
        data.clipboard.push_back(copyOf("u" + std::to_string(i), start.advanced(-2.0 * i)));
    }
    for (int i = 0; i < c.pinned; ++i) {
        data.clipboard.push_back(pinnedCopyOf("p" + std::to_string(i), start.advanced(-1.0 - i)));
    }
    // Stored out of order on purpose.
    std::reverse(data.clipboard.begin(), data.clipboard.end());

    history.applyRetention(start);

    std::vector<std::string> expectedUnpinned;
    for (int i = 0; i < c.unpinnedKept; ++i) {
        expectedUnpinned.push_back("u" + std::to_string(i));
    }
    // Only the newest unpinned entries survive, u0 up to the number kept.
    EXPECT_EQ(textsOf(history.recentEntries()), expectedUnpinned);
    EXPECT_EQ(history.pinnedEntries().size(), static_cast<std::size_t>(c.pinned));
    EXPECT_TRUE(newestFirst(data.clipboard));
}

// Pins always stay, even beyond the limit, and count against it; unpinned entries fill what is
// left, newest first. With a limit of 10 and 4 pins, 6 places remain, so u0 to u5 stay. With 4 +
// 12 = 16, everything fits exactly. Zero, negative and the lowest int64 limit keep no unpinned
// entries and lose no pins.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryLimitTest,
                         ::testing::Values(LimitCase{"more pins than the limit", 25, 30, 12, 0},
                                           LimitCase{"pins leave some room", 10, 4, 12, 6},
                                           LimitCase{"everything fits", 500, 4, 12, 12},
                                           LimitCase{"exactly full", 16, 4, 12, 12},
                                           LimitCase{"zero limit", 0, 2, 5, 0},
                                           LimitCase{"negative limit", -3, 2, 5, 0},
                                           LimitCase{"lowest limit",
                                                     std::numeric_limits<std::int64_t>::min(), 2, 5,
                                                     0}));

struct Stored {
    std::string text;
    double ageSeconds;
    bool pinned;
};

struct OrderCase {
    const char* what;
    std::vector<Stored> stored;
    std::int64_t historyLimit;
    std::vector<std::string> expected;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryRetentionOrderTest : public Harness, public ::testing::TestWithParam<OrderCase> {};

// Pins first, then the unpinned entries newest first, then one stable sort of the whole list: among
// equal instants pins come ahead, otherwise the stored order is kept.
TEST_P(HistoryRetentionOrderTest, LeavesTheListNewestFirst) {
    const OrderCase& c = GetParam();
    data.settings.historyLimit = c.historyLimit;
    for (const Stored& s : c.stored) {
        ClipboardEntry entry = copyOf(s.text, start.advanced(-s.ageSeconds));
        entry.isPinned = s.pinned;
        data.clipboard.push_back(entry);
    }

    history.applyRetention(start);

    EXPECT_EQ(textsOf(data.clipboard), c.expected);
}

// In the first case, the pins in stored order give B, C and the unpinned entries newest first give
// D (10 s), E (20 s), A (30 s). The stable sort by instant then puts B ahead of D at 10 s, E next,
// then C ahead of A at 30 s. Over a limit of 3, the pins take two places and the newest unpinned
// entry the third.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRetentionOrderTest,
    ::testing::Values(OrderCase{"mixed order with ties",
                                {{"A", 30, false},
                                 {"B", 10, true},
                                 {"C", 30, true},
                                 {"D", 10, false},
                                 {"E", 20, false}},
                                500,
                                {"B", "D", "E", "C", "A"}},
                      OrderCase{"sorted but a pin behind its equal",
                                {{"u", 10, false}, {"p", 10, true}, {"q", 20, false}},
                                500,
                                {"p", "u", "q"}},
                      OrderCase{"equal unpinned keep their order",
                                {{"x", 10, false}, {"y", 10, false}, {"z", 10, false}},
                                500,
                                {"x", "y", "z"}},
                      OrderCase{"settled list over the limit",
                                {{"p1", 0, true},
                                 {"u1", 0, false},
                                 {"u2", 5, false},
                                 {"p2", 7, true},
                                 {"u3", 9, false}},
                                3,
                                {"p1", "u1", "p2"}},
                      OrderCase{
                          "unsorted list over the limit",
                          {{"u3", 9, false}, {"u1", 1, false}, {"p", 5, true}, {"u2", 2, false}},
                          3,
                          {"u1", "u2", "p"}}));

TEST_F(ClipboardHistoryTest, CaptureLeavesTheListNewestFirst) {
    // A future-dated entry stays ahead of the new capture, because capture sorts by instant rather
    // than just putting the new entry first.
    data.clipboard = {copyOf("future", start.advanced(3600)), copyOf("older", start.advanced(-60))};

    history.capture(copyOf("now", start, mail), start);

    EXPECT_THAT(textsOf(data.clipboard), ElementsAre("future", "now", "older"));
}

// With a limit of 3 and one pin, the two newest unpinned entries, a and b, stay and c goes; the
// capture still saves only once.
TEST_F(ClipboardHistoryTest, CaptureAppliesTheHistoryLimit) {
    data.settings.historyLimit = 3;
    data.clipboard = {pinnedCopyOf("pin", start.advanced(-500)), copyOf("b", start.advanced(-100)),
                      copyOf("c", start.advanced(-200))};

    history.capture(copyOf("a", start, mail), start);

    EXPECT_THAT(textsOf(data.clipboard), ElementsAre("a", "b", "pin"));
    EXPECT_EQ(persists, 1);
}

struct ActivityCase {
    const char* what;
    // Ages in seconds of the records, newest first as stored.
    std::vector<double> ages;
    std::size_t kept;
};

void PrintTo(const ActivityCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryActivityTrimTest : public Harness, public ::testing::TestWithParam<ActivityCase> {};

// Ages 0, step, 2·step and so on, count values in all.
std::vector<double> evenlySpaced(std::size_t count, double step) {
    std::vector<double> ages;
    for (std::size_t i = 0; i < count; ++i) {
        ages.push_back(static_cast<double>(i) * step);
    }
    return ages;
}

TEST_P(HistoryActivityTrimTest, KeepsTheNewestRecordsOfTheLastThirtyDays) {
    const ActivityCase& c = GetParam();
    for (const double age : c.ages) {
        ActivityRecord record;
        record.id = Uuid::random();
        record.timestamp = start.advanced(-age);
        record.result = "Filled";
        data.activity.push_back(record);
    }
    // Copied so the test can check that the survivors are the first records, in their original
    // order.
    const auto before = data.activity;

    history.applyRetention(start);

    ASSERT_EQ(data.activity.size(), c.kept);
    // Trimming drops records from the end and keeps the order: the kept records equal the first
    // ones of the copy.
    EXPECT_TRUE(std::equal(data.activity.begin(), data.activity.end(), before.begin()));
    for (const auto& record : data.activity) {
        EXPECT_GE(record.timestamp, start.advanced(-30 * day));
    }
}

// The age limit is thirty days, boundary included, and the count limit is 100. Of 150 hourly
// records, 100 stay. Records 0.3 days apart put more than 100 within thirty days, so the count
// decides. Daily records stay from age 0 to 30 days, 31 of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryActivityTrimTest,
    ::testing::Values(ActivityCase{"age boundary", {0, day, 30 * day, 30 * day + 1, 90 * day}, 3},
                      ActivityCase{"count limit", evenlySpaced(150, 3600), 100},
                      ActivityCase{"exactly the count limit", evenlySpaced(100, 3600), 100},
                      ActivityCase{"age before count", evenlySpaced(120, 0.3 * day), 100},
                      ActivityCase{"age leaves fewer than the limit", evenlySpaced(120, day), 31},
                      ActivityCase{"empty log", {}, 0}));

// --- Edits -----------------------------------------------------------------------------------

TEST_F(ClipboardHistoryTest, PinnedAndRecentEntriesKeepListOrder) {
    data.clipboard = {copyOf("a", start), pinnedCopyOf("b", start.advanced(-1)),
                      copyOf("c", start.advanced(-2)), pinnedCopyOf("d", start.advanced(-3))};

    // Both lists filter the stored list and keep its order without re-sorting.
    EXPECT_THAT(textsOf(history.pinnedEntries()), ElementsAre("b", "d"));
    EXPECT_THAT(textsOf(history.recentEntries()), ElementsAre("a", "c"));
}

// setPinned takes the flag first and the id second; it changes only the matching entry and saves
// each time that entry is found.
TEST_F(ClipboardHistoryTest, SetPinnedChangesTheEntryAndPersists) {
    const ClipboardEntry entry = copyOf("a", start);
    data.clipboard = {copyOf("b", start.advanced(5)), entry};

    history.setPinned(true, entry.id);
    EXPECT_TRUE(data.clipboard[1].isPinned);
    EXPECT_FALSE(data.clipboard[0].isPinned);
    EXPECT_EQ(persists, 1);

    history.setPinned(false, entry.id);
    EXPECT_FALSE(data.clipboard[1].isPinned);
    EXPECT_EQ(persists, 2);

    const auto before = data.clipboard;
    // An unknown id changes nothing and does not save.
    history.setPinned(true, Uuid::random());
    EXPECT_EQ(data.clipboard, before);
    EXPECT_EQ(persists, 2);
}

// Every entry with the id goes, pinned or not; the remaining group member keeps its group id even
// though it is now alone.
TEST_F(ClipboardHistoryTest, DeleteRemovesEveryEntryWithTheIdAndLeavesTheGroup) {
    const Uuid group = Uuid::random();
    ClipboardEntry target = pinnedCopyOf("target", start);
    target.groupID = group;
    ClipboardEntry sameID = copyOf("same id", start.advanced(-1));
    sameID.id = target.id;
    ClipboardEntry member = copyOf("member", start.advanced(-2));
    member.groupID = group;
    data.clipboard = {target, sameID, member};

    history.deleteClipboardEntry(target.id);

    ASSERT_EQ(data.clipboard.size(), 1u);
    EXPECT_EQ(data.clipboard[0], member);
    EXPECT_EQ(persists, 1);

    // Deletion always ends in a save, even when nothing matched.
    history.deleteClipboardEntry(Uuid::random());
    EXPECT_EQ(data.clipboard.size(), 1u);
    EXPECT_EQ(persists, 2);
}

TEST_F(ClipboardHistoryTest, ClearRecentKeepsOnlyPins) {
    const Uuid group = Uuid::random();
    ClipboardEntry pinned = pinnedCopyOf("pin", start);
    pinned.groupID = group;
    ClipboardEntry member = copyOf("member", start.advanced(-1));
    member.groupID = group;
    data.clipboard = {pinned, member, copyOf("loose", start.advanced(-2)),
                      pinnedCopyOf("pin2", start.advanced(-3))};

    history.clearRecentClipboard();

    // Pins survive with their group ids; unpinned entries go whatever their group.
    EXPECT_THAT(textsOf(data.clipboard), ElementsAre("pin", "pin2"));
    EXPECT_EQ(data.clipboard[0].groupID, group);
    EXPECT_EQ(persists, 1);

    // A second clear with no unpinned entries left still saves.
    history.clearRecentClipboard();
    EXPECT_EQ(data.clipboard.size(), 2u);
    EXPECT_EQ(persists, 2);
}

// The entry's three values become three entries at its place in the list, each with one value and
// that value's string as its text.
TEST_F(ClipboardHistoryTest, SplitMakesOneGroupedEntryPerValueInPlace) {
    ClipboardEntry entry = copyOf("Jane Doe, jane@example.com, +1 555 123 4567", start, mail);
    entry.values = {SemanticValue{Uuid::random(), FT::name, "Jane Doe", 100},
                    SemanticValue{Uuid::random(), FT::email, "jane@example.com", 100},
                    SemanticValue{Uuid::random(), FT::phone, "+1 555 123 4567", 90}};
    entry.sourceApplicationName = "Mail";
    entry.richText = std::vector<std::uint8_t>{9, 9};
    entry.isSensitive = true;
    entry.isPinned = true;
    entry.wasTruncated = true;
    data.clipboard = {copyOf("before", start.advanced(10)), entry,
                      copyOf("after", start.advanced(-10))};

    history.splitClipboardEntry(entry.id);

    ASSERT_THAT(textsOf(data.clipboard),
                ElementsAre("before", "Jane Doe", "jane@example.com", "+1 555 123 4567", "after"));
    EXPECT_EQ(persists, 1);
    const auto group = data.clipboard[1].groupID;
    ASSERT_TRUE(group.has_value());
    // Sensitivity is worked out again for each part, whatever the original flag: the name part is
    // not sensitive, while the email and phone parts are.
    const std::vector<bool> sensitive = {false, true, true};
    std::vector<Uuid> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        // Each part keeps the original's createdAt, source and pin, loses the rich text and the
        // truncation flag, and gets a new id.
        const ClipboardEntry& part = data.clipboard[i + 1];
        SCOPED_TRACE(part.originalText);
        EXPECT_THAT(part.values, ElementsAre(entry.values[i]));
        EXPECT_FALSE(part.richText.has_value());
        EXPECT_EQ(part.createdAt, entry.createdAt);
        EXPECT_EQ(part.sourceApplicationName, entry.sourceApplicationName);
        EXPECT_EQ(part.sourceBundleIdentifier, entry.sourceBundleIdentifier);
        EXPECT_TRUE(part.isPinned);
        EXPECT_EQ(part.isSensitive, sensitive[i]);
        EXPECT_EQ(part.groupID, group);
        EXPECT_FALSE(part.wasTruncated);
        EXPECT_NE(part.id, entry.id);
        ids.push_back(part.id);
    }
    // Sorting then unique confirms the three new ids are distinct.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // The new group covers the parts only; the neighbours stay ungrouped.
    EXPECT_FALSE(data.clipboard[0].groupID.has_value());
    EXPECT_FALSE(data.clipboard[4].groupID.has_value());
}

// When the entry already has a group, every part joins it, so the earlier member stays grouped
// with the parts.
TEST_F(ClipboardHistoryTest, SplitKeepsAnExistingGroup) {
    const Uuid group = Uuid::random();
    ClipboardEntry entry = copyOf("Acme, password hunter2", start);
    entry.values = {SemanticValue{Uuid::random(), FT::company, "Acme", 100},
                    SemanticValue{Uuid::random(), FT::unknown, "password hunter2", 0}};
    entry.groupID = group;
    ClipboardEntry member = copyOf("member", start.advanced(-5));
    member.groupID = group;
    data.clipboard = {entry, member};

    history.splitClipboardEntry(entry.id);

    ASSERT_THAT(textsOf(data.clipboard), ElementsAre("Acme", "password hunter2", "member"));
    for (const auto& e : data.clipboard) {
        EXPECT_EQ(e.groupID, group) << e.originalText;
    }
    // Sensitivity follows each part's own text: only the secret keyword part is masked.
    EXPECT_FALSE(data.clipboard[0].isSensitive);
    EXPECT_TRUE(data.clipboard[1].isSensitive);
}

struct NoOpCase {
    const char* what;
    std::size_t valueCount;
    bool knownID;
};

void PrintTo(const NoOpCase& c, std::ostream* out) {
    *out << c.what;
}

class HistorySplitNoOpTest : public Harness, public ::testing::TestWithParam<NoOpCase> {};

// Splitting needs a known id and at least two values; otherwise nothing changes and nothing is
// saved.
TEST_P(HistorySplitNoOpTest, LeavesHistoryUntouchedWithoutPersisting) {
    const NoOpCase& c = GetParam();
    ClipboardEntry entry = copyOf("single", start);
    // resize fills with copies of one value, giving exactly valueCount values.
    entry.values.resize(c.valueCount,
                        SemanticValue{Uuid::random(), FT::orderNumber, "single", 100});
    data.clipboard = {entry, copyOf("other", start.advanced(-1))};
    const auto before = data.clipboard;

    history.splitClipboardEntry(c.knownID ? entry.id : Uuid::random());

    EXPECT_EQ(data.clipboard, before);
    EXPECT_EQ(persists, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistorySplitNoOpTest,
                         ::testing::Values(NoOpCase{"one value", 1, true},
                                           NoOpCase{"no values", 0, true},
                                           NoOpCase{"unknown id", 3, false}));

struct UngroupCase {
    const char* what;
    std::size_t members;
    std::size_t stillGrouped;
};

void PrintTo(const UngroupCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryUngroupTest : public Harness, public ::testing::TestWithParam<UngroupCase> {};

// The target is the second member. After it is ungrouped, the others keep the group only if at
// least two remain: with two members the other one loses it too, giving 0, while with three or
// four the rest stay grouped.
TEST_P(HistoryUngroupTest, NeverLeavesASingleMember) {
    const UngroupCase& c = GetParam();
    const Uuid group = Uuid::random();
    const Uuid otherGroup = Uuid::random();
    for (std::size_t i = 0; i < c.members; ++i) {
        ClipboardEntry member =
            copyOf("m" + std::to_string(i), start.advanced(-static_cast<double>(i)));
        member.groupID = group;
        data.clipboard.push_back(member);
    }
    ClipboardEntry bystander = copyOf("bystander", start.advanced(-100));
    bystander.groupID = otherGroup;
    data.clipboard.push_back(bystander);
    const Uuid target = data.clipboard[1].id;

    history.ungroupClipboardEntry(target);

    EXPECT_FALSE(data.clipboard[1].groupID.has_value());
    const auto remaining = std::count_if(data.clipboard.begin(), data.clipboard.end(),
                                         [&](const auto& e) { return e.groupID == group; });
    EXPECT_EQ(static_cast<std::size_t>(remaining), c.stillGrouped);
    // An entry in another group is left untouched.
    EXPECT_EQ(data.clipboard.back().groupID, otherGroup);
    EXPECT_EQ(persists, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryUngroupTest,
                         ::testing::Values(UngroupCase{"two members", 2, 0},
                                           UngroupCase{"three members", 3, 2},
                                           UngroupCase{"four members", 4, 3}));

// Neither an entry without a group nor an unknown id changes the list, and neither saves.
TEST_F(ClipboardHistoryTest, UngroupWithoutGroupOrUnknownIdDoesNotPersist) {
    const ClipboardEntry loose = copyOf("loose", start);
    data.clipboard = {loose};

    history.ungroupClipboardEntry(loose.id);
    history.ungroupClipboardEntry(Uuid::random());

    EXPECT_EQ(data.clipboard, std::vector<ClipboardEntry>{loose});
    EXPECT_EQ(persists, 0);
}

struct CorrectCase {
    const char* what;
    FieldType type;
    std::int64_t confidence;
    bool sensitive;
};

void PrintTo(const CorrectCase& c, std::ostream* out) {
    *out << c.what;
}

class HistoryCorrectValueTest : public Harness, public ::testing::TestWithParam<CorrectCase> {};

// correctClipboardValue takes the entry id, the value id and the new type; it changes only that
// value's type and confidence and works out the entry's sensitivity again.
TEST_P(HistoryCorrectValueTest, SetsTypeConfidenceAndSensitivity) {
    const CorrectCase& c = GetParam();
    ClipboardEntry entry = copyOf("Jane Doe jane@example.com", start);
    entry.values = {SemanticValue{Uuid::random(), FT::name, "Jane Doe", 80},
                    SemanticValue{Uuid::random(), FT::website, "jane@example.com", 40}};
    // Deliberately stale so that the recomputation shows either way.
    entry.isSensitive = !c.sensitive;
    data.clipboard = {entry};

    history.correctClipboardValue(entry.id, entry.values[1].id, c.type);

    const ClipboardEntry& corrected = data.clipboard.front();
    ASSERT_EQ(corrected.values.size(), 2u);
    EXPECT_EQ(corrected.values[0], entry.values[0]);
    EXPECT_EQ(corrected.values[1].id, entry.values[1].id);
    EXPECT_EQ(corrected.values[1].value, entry.values[1].value);
    EXPECT_EQ(corrected.values[1].type, c.type);
    EXPECT_EQ(corrected.values[1].confidence, c.confidence);
    EXPECT_EQ(corrected.isSensitive, c.sensitive);
    EXPECT_EQ(persists, 1);
}

// Confidence becomes 100 for a named type and 0 for unknown. With the name value unchanged, email
// and workPhone make the entry sensitive, while company and unknown do not.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryCorrectValueTest,
                         ::testing::Values(CorrectCase{"to unknown", FT::unknown, 0, false},
                                           CorrectCase{"to email", FT::email, 100, true},
                                           CorrectCase{"to work phone", FT::workPhone, 100, true},
                                           CorrectCase{"to company", FT::company, 100, false}));

TEST_F(ClipboardHistoryTest, CorrectWithUnknownEntryOrValueDoesNotPersist) {
    ClipboardEntry entry = copyOf("A-17", start);
    entry.values = {SemanticValue{Uuid::random(), FT::orderNumber, "A-17", 100}};
    data.clipboard = {entry};

    // An unknown entry id, and an unknown value id in a known entry, each leave the entry alone.
    history.correctClipboardValue(Uuid::random(), entry.values[0].id, FT::email);
    history.correctClipboardValue(entry.id, Uuid::random(), FT::email);
    // A value id is looked up inside its own entry only.
    ClipboardEntry other = copyOf("B-18", start.advanced(-1));
    data.clipboard.push_back(other);
    history.correctClipboardValue(other.id, entry.values[0].id, FT::email);

    EXPECT_EQ(data.clipboard.front(), entry);
    EXPECT_EQ(data.clipboard.back(), other);
    EXPECT_EQ(persists, 0);
}

} // namespace
} // namespace penwright
