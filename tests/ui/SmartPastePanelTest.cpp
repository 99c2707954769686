/*
 * Drives the Smart Paste panel with Qt test events and checks what it shows, how it filters and
 * masks, and which value it hands back. The fixture's show() fills the panel and appends every
 * chosen value to `choices`, which accumulates across showings within one test. Controls are found
 * by accessible name through `named`, so the names asserted here are also how the controls are
 * looked up. Keys go to the search field, and the arrows, Return, Enter and Escape typed there
 * move the selection, choose or close. The last test builds its own panel over HeldFocus, whose
 * queued callbacks let the test decide when a choice is delivered.
 */
#include "ui/panels/SmartPastePanel.hpp"

#include "platform/WindowFocus.hpp"
#include "ui/UiFixture.hpp"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace penwright::ui {
namespace {

using ui_test::named;

// Builds a candidate with a fresh random id and the given value, type, source and source name;
// every other field keeps its default.
RankedCandidate candidate(std::string value, FieldType type, CandidateSource source,
                          std::string sourceName) {
    RankedCandidate c;
    c.id = Uuid::random();
    c.value = std::move(value);
    c.fieldType = type;
    c.source = source;
    c.sourceName = std::move(sourceName);
    return c;
}

// Stands in for the window system: remembers what it was asked and runs the follow-up only
// when the test says the window is back.
struct HeldFocus final : WindowFocusReturning {
    // Counts calls to rememberActiveWindow; the held-focus test uses it to check that a second
    // showing while the panel is up does not remember again.
    int remembered = 0;
    // Follow-ups passed to returnFocus, in call order; none runs until the test calls it, which
    // stands for the window system giving the keyboard back.
    std::vector<std::function<void()>> pending;
    void rememberActiveWindow() override { ++remembered; }
    void returnFocus(std::function<void()> whenActive) override {
        pending.push_back(std::move(whenActive));
    }
};

// The shared panel is built with a null focus returner, and in these tests a choice then reaches
// the callback at once, which every key and click check relies on.
class SmartPastePanelTest : public testing::Test {
protected:
    // The default list: profile values, clipboard copies from two applications, a pin.
    static std::vector<RankedCandidate> defaultCandidates() {
        // With an empty query the panel shows these rows in this order, so the row indexes used
        // below follow it: row 1 is the phone number and row 2 the company.
        return {
            candidate("jane@home.test", FieldType::email, CandidateSource::profile, "Personal"),
            candidate("+1 555 0100", FieldType::phone, CandidateSource::profile, "Personal"),
            candidate("Acme Corporation", FieldType::company, CandidateSource::profile, "Work"),
            candidate("ORD-77812", FieldType::orderNumber, CandidateSource::clipboard, "Firefox"),
            candidate("SN-4410-K", FieldType::serialNumber, CandidateSource::clipboard, "Mail"),
            candidate("https://example.test", FieldType::website, CandidateSource::pinned,
                      "Pinned Library"),
        };
    }

    // Each call replaces the list, the field context, the masking flag and the callback; the
    // callback appends to the same `choices`, hence the later checks with back() and size().
    void show(std::vector<RankedCandidate> candidates, bool mask = false,
              std::optional<FocusedFieldSnapshot> field = std::nullopt) {
        panel.show(std::move(candidates), std::move(field), mask,
                   [this](RankedCandidate chosen) { choices.push_back(chosen.value); });
    }
    // The search field's accessible name is the same text as its placeholder, as the first test
    // also asserts.
    QLineEdit* search() { return named<QLineEdit>(&panel, "Search profile and clipboard"); }
    QListView* list() { return named<QListView>(&panel, "Values"); }
    // What the rows show, top to bottom.
    std::vector<std::string> shownRows() {
        std::vector<std::string> rows;
        const QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            rows.push_back(model->index(row, 0).data().toString().toStdString());
        }
        return rows;
    }
    // Clears first so each query replaces the previous one instead of appending to it; keyClicks
    // types one character at a time, so the filter runs after each.
    void type(const char* text) {
        search()->clear();
        QTest::keyClicks(search(), text);
    }
    void key(Qt::Key pressed) { QTest::keyClick(search(), pressed); }
    // True only when the title label exists, is visible within the panel and the list is hidden;
    // visibility is taken relative to the panel, so the answer does not depend on the window
    // itself being on screen.
    bool emptyStateShown() {
        auto* title = named<QLabel>(&panel, "No matching values");
        return title != nullptr && title->isVisibleTo(&panel) && !list()->isVisibleTo(&panel);
    }

    SmartPastePanel panel{nullptr};
    std::vector<std::string> choices;
};

TEST_F(SmartPastePanelTest, ShowsTheControlsByTheirNames) {
    show(defaultCandidates());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowTitle(), "Smart Paste");
    EXPECT_EQ(panel.size(), QSize(520, 430));
    ASSERT_NE(search(), nullptr);
    EXPECT_EQ(search()->placeholderText(), "Search profile and clipboard");
    // Keyboard focus only counts in an active window, so the panel must become active before
    // hasFocus is checked.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(search()->hasFocus());
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(shownRows().size(), 6u);
    // The current row starts at 0, which is what Return chooses without any arrow key.
    EXPECT_EQ(list()->currentIndex().row(), 0) << "the first row is chosen by Return";
    EXPECT_NE(named<QLabel>(&panel, "Choose a local value"), nullptr);

    // The context label follows the field's semantic type ("Context: Email"); once a custom type
    // name is set it is shown instead ("Context: Badge").
    FocusedFieldSnapshot field;
    field.semanticType = FieldType::email;
    show(defaultCandidates(), false, field);
    EXPECT_NE(named<QLabel>(&panel, "Context: Email"), nullptr);
    field.customTypeName = "Badge";
    show(defaultCandidates(), false, field);
    EXPECT_NE(named<QLabel>(&panel, "Context: Badge"), nullptr);
}

TEST_F(SmartPastePanelTest, FiltersOnValueTypeNameOrSourceNameIgnoringCase) {
    struct Case {
        const char* query;
        std::vector<std::string> rows;
    };
    // Each query checks value, type name and source name without regard to case; "order num"
    // matches the type name with its space, and "e" keeps all six rows because every row has an
    // "e" in at least one of its three texts (the phone number only through its type or source
    // name).
    const Case cases[] = {
        {"",
         {"jane@home.test", "+1 555 0100", "Acme Corporation", "ORD-77812", "SN-4410-K",
          "https://example.test"}},
        {"ACME", {"Acme Corporation"}},                  // value
        {"0100", {"+1 555 0100"}},                       // value
        {"phone", {"+1 555 0100"}},                      // type name
        {"order num", {"ORD-77812"}},                    // type name
        {"pinned lib", {"https://example.test"}},        // source name
        {"firefox", {"ORD-77812"}},                      // copying application
        {"personal", {"jane@home.test", "+1 555 0100"}}, // profile name
        {"e",
         {"jane@home.test", "+1 555 0100", "Acme Corporation", "ORD-77812", "SN-4410-K",
          "https://example.test"}},
        {"zzz", {}},
    };
    // One showing serves every case: the rows are filtered in place and the selection goes back to
    // the first row after each query.
    show(defaultCandidates());
    for (const Case& c : cases) {
        type(c.query);
        EXPECT_EQ(shownRows(), c.rows) << "query \"" << c.query << "\"";
        EXPECT_EQ(emptyStateShown(), c.rows.empty()) << "query \"" << c.query << "\"";
        if (!c.rows.empty()) {
            EXPECT_EQ(list()->currentIndex().row(), 0) << "query \"" << c.query << "\"";
        }
    }
    // A new showing starts with an empty search.
    show(defaultCandidates());
    EXPECT_TRUE(search()->text().isEmpty());
    EXPECT_EQ(shownRows().size(), 6u);
}

// The panel masks only non-profile values, and a profile value is shown in full even when a
// clipboard entry has the very same text.
TEST_F(SmartPastePanelTest, MasksClipboardValuesButNeverProfileValuesAndChoosesTheRealOne) {
    const std::vector<RankedCandidate> list{
        candidate("4111 1111 1111 1234", FieldType::serialNumber, CandidateSource::clipboard,
                  "Mail"),
        candidate("4111 1111 1111 1234", FieldType::serialNumber, CandidateSource::profile,
                  "Personal"),
        candidate("jane@home.test", FieldType::email, CandidateSource::pinned, "Pinned Library"),
    };
    // The clipboard number shows six bullets and its last four characters, the pinned address four
    // bullets before its domain part, and the profile copy stays plain.
    show(list, true);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"\u2022\u2022\u2022\u2022\u2022\u20221234",
                                                     "4111 1111 1111 1234",
                                                     "\u2022\u2022\u2022\u2022@home.test"}));
    // Screen readers read the masked text too.
    const QAbstractItemModel* model = this->list()->model();
    // Rows 0 and 2 are the masked ones: their accessible text must start with the masked display
    // text and contain neither the hidden digits nor the hidden local part.
    for (const int row : {0, 2}) {
        const QString spoken = model->index(row, 0).data(Qt::AccessibleTextRole).toString();
        EXPECT_TRUE(spoken.startsWith(QString::fromStdString(shownRows()[std::size_t(row)])));
        EXPECT_FALSE(spoken.contains(QStringLiteral("1111 1111")) ||
                     spoken.contains(QStringLiteral("jane")))
            << "row " << row << " speaks its unmasked value";
    }
    // An unmasked row speaks its value, then its type name and source name joined by a middle dot.
    EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              "4111 1111 1111 1234, Serial number \u00B7 Personal");
    // Return chooses row 0, the masked clipboard entry, and the callback still receives its full
    // unmasked value.
    key(Qt::Key_Return);
    EXPECT_EQ(choices, std::vector<std::string>{"4111 1111 1111 1234"});

    show(list, false);
    EXPECT_EQ(shownRows()[0], "4111 1111 1111 1234");
}

TEST_F(SmartPastePanelTest, KeysMoveChooseAndClose) {
    show(defaultCandidates());
    // Down moves from row 0 to row 1, so Return chooses the phone number and the panel hides.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(choices, std::vector<std::string>{"+1 555 0100"});
    EXPECT_FALSE(panel.isVisible());

    // The selection stays within the list at both ends.
    show(defaultCandidates());
    // Up at the first row stays there; ten Downs over six rows stop at row 5; one Up lands on row
    // 4, and keypad Enter chooses like Return.
    key(Qt::Key_Up);
    for (int i = 0; i < 10; ++i) {
        key(Qt::Key_Down);
    }
    key(Qt::Key_Up);
    key(Qt::Key_Enter);
    EXPECT_EQ(choices.back(), "SN-4410-K");

    // Typing keeps the arrows working on the filtered rows.
    show(defaultCandidates());
    // "personal" leaves the two Personal rows, and Down moves within that filtered list to its
    // second row.
    type("personal");
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(choices.back(), "+1 555 0100");

    show(defaultCandidates());
    // Escape hides the panel without calling the callback, so the count stays at the three choices
    // made above.
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(choices.size(), 3u) << "Escape chooses nothing";

    // Nothing matches: Return chooses nothing and the panel stays.
    show(defaultCandidates());
    // With every row filtered out, Return leaves the panel open and chooses nothing.
    type("zzz");
    key(Qt::Key_Return);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(choices.size(), 3u);
}

TEST_F(SmartPastePanelTest, ClickingARowChoosesIt) {
    show(defaultCandidates());
    // A single left click on the centre of row 2 in the list's viewport is enough to choose it and
    // close the panel.
    const QRect third = list()->visualRect(list()->model()->index(2, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(choices, std::vector<std::string>{"Acme Corporation"});
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(SmartPastePanelTest, NothingToOfferShowsTheEmptyState) {
    // An empty candidate list shows the empty-state title and hint, and Return then chooses
    // nothing.
    show({});
    EXPECT_TRUE(emptyStateShown());
    EXPECT_NE(named<QLabel>(&panel, "Copy a value or add it to a profile."), nullptr);
    key(Qt::Key_Return);
    EXPECT_TRUE(choices.empty());
    show(defaultCandidates());
    EXPECT_FALSE(emptyStateShown());
}

TEST_F(SmartPastePanelTest, StaysTwelvePixelsInsideTheWorkAreaAndBelowTheField) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int margin = 12;
    show(defaultCandidates());
    // The window's frame (the offscreen platform draws one too) counts towards the margins.
    const QSize outer = panel.frameGeometry().size();
    ASSERT_GE(outer.width(), 520);
    struct Case {
        const char* where;
        std::optional<Rect> field;
        QPoint expected;
    };
    const double midX = area.x() + area.width() / 2.0;
    // Panels sit 12 below the field, centred on it, then are pushed back inside the 12-pixel
    // inset: near the bottom right both edges clamp, near the top left the left edge clamps to
    // area.x() + 12 while the top stays field bottom + 12, in the middle the panel is centred on
    // midX, and without a field frame it is centred in the work area.
    const Case cases[] = {
        {"near the bottom right corner",
         Rect{double(area.right()) - 60, double(area.bottom()) - 30, 50, 24},
         QPoint(area.x() + area.width() - outer.width() - margin,
                area.y() + area.height() - outer.height() - margin)},
        {"near the top left corner", Rect{double(area.x()) + 2, double(area.y()) + 2, 40, 20},
         QPoint(area.x() + margin, area.y() + 2 + 20 + margin)},
        {"in the middle, high up", Rect{midX - 100, double(area.y()) + 40, 200, 24},
         QPoint(qRound(midX - outer.width() / 2.0), area.y() + 40 + 24 + margin)},
        {"no field", std::nullopt,
         QPoint(qRound(midX - outer.width() / 2.0),
                qRound(area.y() + area.height() / 2.0 - outer.height() / 2.0))},
    };
    for (const Case& c : cases) {
        FocusedFieldSnapshot field;
        field.semanticType = FieldType::email;
        field.frame = c.field;
        show(defaultCandidates(), false, field);
        // Each case checks the exact top-left and that the whole frame lies inside the work area
        // shrunk by the margin on every side.
        EXPECT_EQ(panel.frameGeometry().topLeft(), c.expected) << c.where;
        EXPECT_TRUE(area.adjusted(margin, margin, -margin, -margin).contains(panel.frameGeometry()))
            << c.where;
    }
}

// The panel remembers the active window when it is first shown and hands over a choice only after
// focus has gone back to that window.
TEST_F(SmartPastePanelTest, TheChoiceWaitsUntilTheKeyboardIsBack) {
    HeldFocus focus;
    SmartPastePanel held(&focus);
    std::vector<std::string> chosen;
    const auto showHeld = [&] {
        held.show(defaultCandidates(), std::nullopt, false,
                  [&](RankedCandidate c) { chosen.push_back(c.value); });
    };
    showHeld();
    EXPECT_EQ(focus.remembered, 1);
    // Shown again while up: the window to go back to is still the first one.
    showHeld();
    // A second showing while the panel is still up keeps the first remembered window, so the count
    // stays at 1.
    EXPECT_EQ(focus.remembered, 1);

    auto* field = named<QLineEdit>(&held, "Search profile and clipboard");
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    // Choosing hides the panel at once, but the callback waits in focus.pending until the test
    // runs it.
    EXPECT_FALSE(held.isVisible());
    EXPECT_TRUE(chosen.empty()) << "pasted before the window had the keyboard back";
    ASSERT_EQ(focus.pending.size(), 1u);
    focus.pending[0]();
    EXPECT_EQ(chosen, std::vector<std::string>{"+1 555 0100"});

    // Closing gives the keyboard back too, and chooses nothing.
    showHeld();
    // The panel was closed, so this showing remembers the active window anew.
    EXPECT_EQ(focus.remembered, 2);
    // Escape also queues a focus return; running it delivers no value, leaving the single earlier
    // choice.
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_EQ(focus.pending.size(), 2u);
    focus.pending[1]();
    EXPECT_EQ(chosen.size(), 1u);
}

} // namespace
} // namespace penwright::ui
