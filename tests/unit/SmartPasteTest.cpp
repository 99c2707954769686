/*
 * Checks how smart paste gathers, ranks, deduplicates and filters paste candidates, and where its
 * panel and toast are placed on screen. The fixture starts from AppData::makeNew and adds profile
 * values, custom values and three clipboard entries, one of them pinned. Without a focused field
 * every non-blank value is listed by score. A recognised field type or learned custom name narrows
 * the list to matching values, unless nothing matches. filteredCandidates matches a query against
 * value, type name or source without regard to case.
 */
#include "app/PanelPlacement.hpp"
#include "app/SmartPasteCandidates.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

// Fixed clock for both building the data and ranking, so recency-based scores are the same on
// every run.
const Instant now{10000};

class SmartPasteCandidatesTest : public testing::Test {
protected:
    SmartPasteCandidatesTest() : data(AppData::makeNew(now)) {
        data.profiles[0].values[FieldType::email] = "jane@home.test";
        data.profiles[0].values[FieldType::city] = "  "; // blank: never offered
        data.profiles[0].customValues["Badge"] = "B-1";
        data.profiles[1].values[FieldType::company] = "Acme";
        data.profiles[1].customValues["Desk"] = "4F";
        data.clipboard.push_back(entry("older copy", FieldType::orderNumber, 100, false, "Mail"));
        data.clipboard.push_back(entry("newer copy", FieldType::serialNumber, 200, false, {}));
        data.clipboard.push_back(entry("pinned", FieldType::website, 50, true, "Browser"));
    }

    // Each entry carries one semantic value of the given type, and that typed value is what
    // becomes a candidate.
    static ClipboardEntry entry(std::string value, FieldType type, double at, bool pinned,
                                std::optional<std::string> app) {
        ClipboardEntry e;
        e.originalText = value;
        e.createdAt = Instant{at};
        e.isPinned = pinned;
        e.sourceApplicationName = std::move(app);
        e.values.push_back(SemanticValue{Uuid::random(), type, std::move(value), 100});
        return e;
    }

    std::vector<std::string> values(const std::vector<RankedCandidate>& list) {
        std::vector<std::string> result;
        for (const auto& c : list) {
            result.push_back(c.value);
        }
        return result;
    }

    AppData data;
};

// Expected order: the pinned entry first, then profile values and custom values, then clipboard
// entries newest first. Clipboard sources show the app name when one is set, and "Clipboard" when
// none is.
TEST_F(SmartPasteCandidatesTest, WithoutAFieldEveryLocalValueInScoreOrder) {
    const auto list = smartPasteCandidates(std::nullopt, data, now);
    EXPECT_EQ(values(list), (std::vector<std::string>{"pinned", "jane@home.test", "B-1", "Acme",
                                                      "4F", "newer copy", "older copy"}));
    EXPECT_EQ(list[0].score, 130);
    EXPECT_EQ(list[0].sourceName, "Pinned Library");
    EXPECT_EQ(list[2].sourceName, "Personal \u00B7 Badge");
    EXPECT_EQ(list[2].fieldType, FieldType::unknown);
    EXPECT_EQ(list[4].score, 103);
    EXPECT_EQ(list[5].sourceName, "Clipboard");
    EXPECT_EQ(list[6].sourceName, "Mail");
}

TEST_F(SmartPasteCandidatesTest, DuplicatesUpToCaseAndSpacingAreListedOnceHighestFirst) {
    data.clipboard.push_back(entry("JANE@home.test", FieldType::email, 300, false, {}));
    data.clipboard.push_back(entry("Acme\u00A0 ", FieldType::company, 300, true, {}));
    const auto list = smartPasteCandidates(std::nullopt, data, now);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].value, "Acme\u00A0 ");
    EXPECT_EQ(list[0].source, CandidateSource::pinned);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const auto& c) { return c.fieldType == FieldType::email; }),
              1);
}

TEST_F(SmartPasteCandidatesTest, AKnownFieldShowsOnlyItsRankedList) {
    FocusedFieldSnapshot field;
    field.semanticType = FieldType::email;
    EXPECT_EQ(values(smartPasteCandidates(field, data, now)),
              (std::vector<std::string>{"jane@home.test"}));

    // No value of this type exists, so the full unfiltered list of seven is shown.
    field.semanticType = FieldType::jobTitle; // nothing ranked: the full list
    EXPECT_EQ(smartPasteCandidates(field, data, now).size(), 7u);
}

TEST_F(SmartPasteCandidatesTest, ALearnedCustomValueShowsItsOwnList) {
    FocusedFieldSnapshot field;
    field.customTypeName = "Desk";
    const auto list = smartPasteCandidates(field, data, now);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, "4F");
    // Scored 130 here, against 103 for the same value in the general list.
    EXPECT_EQ(list[0].score, 130);
}

TEST_F(SmartPasteCandidatesTest, FilterMatchesValueTypeNameOrSourceIgnoringCase) {
    const auto all = smartPasteCandidates(std::nullopt, data, now);
    EXPECT_EQ(filteredCandidates(all, ""), all);
    EXPECT_EQ(values(filteredCandidates(all, "PINNED lib")), (std::vector<std::string>{"pinned"}));
    EXPECT_EQ(values(filteredCandidates(all, "mail")),
              (std::vector<std::string>{"jane@home.test", "older copy"}));
    EXPECT_EQ(values(filteredCandidates(all, "serial")), (std::vector<std::string>{"newer copy"}));
    EXPECT_TRUE(filteredCandidates(all, "zzz").empty());

    std::vector<RankedCandidate> accented{
        RankedCandidate{Uuid::random(), "STRASSE \u00C9TAGE", FieldType::address,
                        CandidateSource::profile, 1, std::nullopt, "Work"}};
    // Case folding maps É to é, but no accent folding is done.
    EXPECT_EQ(filteredCandidates(accented, "\u00E9tage").size(), 1u);
    EXPECT_TRUE(filteredCandidates(accented, "etage").empty()) << "accents still count";
}

TEST(PanelPlacement, SmartPastePanelSitsBelowTheFieldInsideTheScreen) {
    using namespace placement;
    // The rectangle is x, y, width, height, so the screen's bottom edge is 30 + 994 = 1024.
    const Rect screen{0, 30, 1280, 994};
    const Size panel{520, 430};
    // With no field the panel is centred: x = (1280 - 520) / 2 = 380 and y = 30 + (994 - 430) / 2
    // = 312.
    EXPECT_EQ(smartPastePanelOrigin(screen, panel, std::nullopt), (Point{380, 312}));
    // Centred on the field's midpoint and 12 below its bottom edge: x = 300 + 120 - 260 = 160 and
    // y = 100 + 22 + 12 = 134.
    EXPECT_EQ(smartPastePanelOrigin(screen, panel, Rect{300, 100, 240, 22}), (Point{160, 134}));
    // Near the right and bottom edges: kept 12 points inside.
    EXPECT_EQ(smartPastePanelOrigin(screen, panel, Rect{1200, 900, 60, 22}),
              (Point{1280 - 520 - 12, 1024 - 430 - 12}));
    // A field off the top-left is clamped to 12 inside the screen, giving 0 + 12 and 30 + 12.
    EXPECT_EQ(smartPastePanelOrigin(screen, panel, Rect{-50, -40, 10, 10}), (Point{12, 42}));
    EXPECT_FALSE(smartPastePanelOrigin(std::nullopt, panel, std::nullopt));
    // The toast is centred horizontally at (1280 - 370) / 2 = 455, and 28 below the screen's top.
    EXPECT_EQ(toastOrigin(screen, Size{370, 76}), (Point{455, 58}));
}

} // namespace
} // namespace penwright
