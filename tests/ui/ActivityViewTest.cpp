/*
 * Tests the activity section: the wording of relative times, the rows the list model builds from
 * stored activity records, the tint and symbol of each action, and the view's refresh timer. The
 * fixture's view is built on the shared signals, so each view test creates the model first
 * (onboardedModel) and only then calls makeView. Row contents are read through the view's own
 * QListView model, so the tests see exactly what is displayed. Time moves only when a test
 * advances the simulated scheduler, and the refresh timer is fired by hand, so no test waits in
 * real time.
 */
#include "ui/sections/activity/ActivityView.hpp"

#include "UiFixture.hpp"
#include "ui/sections/activity/ActivityListModel.hpp"
#include "ui/sections/activity/RelativeTime.hpp"
#include "ui/widgets/EmptyState.hpp"
#include "ui/widgets/Styles.hpp"

#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace penwright::ui_test {
namespace {

// ---- Relative times ---------------------------------------------------------------------------

struct AgoCase {
    double secondsAgo;
    const char* text;
};

// Each case pins a boundary, and counts are floored: 59.9 s is still "now", 2 days minus 1 s is
// still "yesterday", 29 days is 4 weeks (29 / 7 is about 4.1), and 100 days is 3 months.
TEST(RelativeTime, CountsTheLargestWholeUnitThatFits) {
    constexpr double minute = 60;
    constexpr double hour = 3600;
    constexpr double day = 86400;
    const AgoCase cases[] = {
        {-300, "now"}, // a clock set back
        {0, "now"},
        {59.9, "now"},
        {60, "1 min ago"},
        {2 * minute + 30, "2 min ago"},
        {59 * minute + 59, "59 min ago"},
        {hour, "1 h ago"},
        {3 * hour + 59 * minute, "3 h ago"},
        {23 * hour + 59 * minute, "23 h ago"},
        {day, "yesterday"},
        {2 * day - 1, "yesterday"},
        {2 * day, "2 days ago"},
        {4 * day + 5 * hour, "4 days ago"},
        {6 * day + 23 * hour, "6 days ago"},
        {7 * day, "1 week ago"},
        {20 * day, "2 weeks ago"},
        {29 * day, "4 weeks ago"},
        {30 * day, "1 month ago"},
        {100 * day, "3 months ago"},
        {365 * day, "1 year ago"},
        {800 * day, "2 years ago"},
    };
    // A fixed instant keeps the cases independent of the real clock; each record time is now moved
    // back by the case's seconds, so the -300 case lies in the future.
    const Instant now = Instant::fromUnixSeconds(1.7e9);
    for (const AgoCase& c : cases) {
        EXPECT_EQ(ui::relativeTime(now.advanced(-c.secondsAgo), now), c.text)
            << c.secondsAgo << " s ago";
    }
}

// ---- The list ---------------------------------------------------------------------------------

class ActivityViewTest : public UiFixture {
protected:
    // Replaces any earlier view. Callers must have made the model first, because the view is built
    // on the fixture's signals.
    ui::ActivityView& makeView() {
        view = std::make_unique<ui::ActivityView>(*signals);
        view->resize(890, 740);
        return *view;
    }
    // The list's own model, so the checks read the same rows the view draws rather than a
    // separately built list.
    QAbstractItemModel* rows() { return view->list()->model(); }
    QString rowData(int row, int role) { return rows()->index(row, 0).data(role).toString(); }
    // Finds the placeholder by the name it carries and asks whether it is actually visible inside
    // the view, not merely present.
    bool showsEmptyState() {
        return shownIn(named<ui::EmptyState>(view.get(), "No activity yet"), view.get());
    }

    std::unique_ptr<ui::ActivityView> view;
};

// The placeholder and the list swap over: with no records only the placeholder shows, and one new
// record brings up the list in the view that already exists, without remaking it.
TEST_F(ActivityViewTest, ShowsTheEmptyStateUntilSomethingHappens) {
    onboardedModel();
    ASSERT_TRUE(model->data().activity.empty());
    makeView();
    EXPECT_TRUE(showsEmptyState());
    EXPECT_FALSE(shownIn(view->list(), view.get()));
    auto* empty = named<ui::EmptyState>(view.get(), "No activity yet");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->accessibleDescription(),
              "Successful fills, safe skips, undo, learning, and imports will appear here.");

    // Learning a mapping writes an activity record, which the view must pick up on its own.
    model->addLearnedMapping("Ref. no.", FieldType::orderNumber, std::nullopt);
    EXPECT_FALSE(showsEmptyState());
    EXPECT_TRUE(shownIn(view->list(), view.get()));
    EXPECT_EQ(rows()->rowCount(), 1);
}

// A fill, a learned custom value and an import are made in that order, and the rows must match
// model->data().activity one for one, in stored order.
TEST_F(ActivityViewTest, RowsFollowTheStoredOrderWithTheirTwoLines) {
    onboardedModel();
    // Automatic fill is turned off so that focusing the field does not add a fill of its own; the
    // only fill is the one started explicitly below.
    model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    makeView();
    // A fill from the profile in the browser, then a taught custom value (a record of unknown
    // type), then an import (no source, no application).
    focusField({.title = "Email"});
    model->startFillFocusedField();
    // The fill finishes through the scheduler, so the clock is moved on a little before the
    // records are read.
    advance(0.1);
    UserProfile personal = model->activeProfile();
    personal.customValues["Badge"] = "B-12";
    model->replaceProfile(personal);
    model->addCustomLearnedMapping("badge no", "Badge", std::nullopt);
    // Importing an empty ContactSummary still writes a record; its detail comes out as "Full
    // name".
    model->importContact(ContactSummary{}, personal.id);

    const auto& stored = model->data().activity;
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(rows()->rowCount(), 3);
    struct Expected {
        ActivityAction action;
        const char* detail;
        const char* symbol;
    };
    // Listed newest first, as stored. The learned row shows only the application because the
    // custom value has no field type; the fill row joins field, profile and application with
    // middle dots.
    const Expected expected[] = {
        {ActivityAction::imported, "Full name", "person.crop.circle.badge.plus"},
        {ActivityAction::learned, "Browser", "brain"}, // unknown type left out
        {ActivityAction::filled, "Email \u00B7 Profile \u00B7 Browser", "checkmark.circle.fill"},
    };
    for (int row = 0; row < 3; ++row) {
        const ActivityRecord& record = stored[static_cast<std::size_t>(row)];
        SCOPED_TRACE(row);
        EXPECT_EQ(record.action, expected[row].action);
        // The first line of each row is the record's result, and the accessible text must begin
        // with the same words.
        EXPECT_EQ(rowData(row, Qt::DisplayRole).toStdString(), record.result);
        EXPECT_EQ(rowData(row, ui::ActivityListModel::detailRole), expected[row].detail);
        EXPECT_EQ(rowData(row, ui::ActivityListModel::symbolRole), expected[row].symbol);
        // All three records were written a moment ago on the simulated clock, so every row reads
        // "now".
        EXPECT_EQ(rowData(row, ui::ActivityListModel::timeRole), "now");
        EXPECT_TRUE(
            rowData(row, Qt::AccessibleTextRole).startsWith(QString::fromStdString(record.result)));
    }
}

// Uses the bare list model with one record per action in the enum's order. Row 0 must take the
// success colour, row 1 no colour at all (an invalid QColor, so secondary text colour applies),
// and every later row the brand colour.
TEST(ActivityListModel, ActionColoursSetFillsAndSkipsApart) {
    ActivityRecord record;
    record.result = "r";
    std::vector<ActivityRecord> records;
    for (ActivityAction action : EnumCases<ActivityAction>::all) {
        record.action = action;
        records.push_back(record);
    }
    ui::ActivityListModel list;
    // A default Instant as "now" is enough, since only tint and symbol are checked here.
    list.setRecords(records, Instant{});
    const auto tint = [&](int row) {
        return list.index(row).data(ui::ActivityListModel::tintRole).value<QColor>();
    };
    EXPECT_EQ(tint(0), ui::successColor());
    EXPECT_FALSE(tint(1).isValid()) << "a skip takes the secondary text colour";
    for (int row = 2; row < list.rowCount(); ++row) {
        EXPECT_EQ(tint(row), ui::brandColor())
            << rawValue(records[static_cast<std::size_t>(row)].action);
    }
    std::set<QString> symbols;
    for (int row = 0; row < list.rowCount(); ++row) {
        symbols.insert(list.index(row).data(ui::ActivityListModel::symbolRole).toString());
    }
    // The set can be as large as the list of records only if no two actions share a symbol.
    EXPECT_EQ(symbols.size(), records.size()) << "one symbol per action";
}

// The refresh timer runs only while the view is shown. The test advances the simulated clock and
// then emits the timer's timeout itself.
TEST_F(ActivityViewTest, TimesAgeWhileTheViewIsShown) {
    onboardedModel();
    model->addLearnedMapping("Ref. no.", FieldType::orderNumber, std::nullopt);
    makeView();
    // The view's only QTimer is taken to be its refresh clock.
    auto* clock = view->findChild<QTimer*>();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isActive()) << "nothing ticks while hidden";
    view->show();
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), ui::ActivityView::timeRefreshMilliseconds);
    EXPECT_EQ(rowData(0, ui::ActivityListModel::timeRole), "now");

    // 3 min 5 s later the row reads "3 min ago"; two more hours make 2 h 3 min, which shows as "2
    // h ago".
    advance(3 * 60 + 5);
    // Emits timeout directly, as if the interval had passed, so the test does not wait.
    QMetaObject::invokeMethod(clock, "timeout");
    EXPECT_EQ(rowData(0, ui::ActivityListModel::timeRole), "3 min ago");
    advance(2 * 3600);
    QMetaObject::invokeMethod(clock, "timeout");
    EXPECT_EQ(rowData(0, ui::ActivityListModel::timeRole), "2 h ago");

    view->hide();
    EXPECT_FALSE(clock->isActive());
    // A day passes while hidden with no ticks; showing the view must recompute at once: 1 day 2 h
    // 3 min reads "yesterday".
    advance(86400);
    view->show();
    EXPECT_EQ(rowData(0, ui::ActivityListModel::timeRole), "yesterday")
        << "brought up to date when shown again";
}

} // namespace
} // namespace penwright::ui_test
