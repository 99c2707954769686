/*
 * Fills a GTK dialog whose labels are plain grid cells, where only a label's position ties it to
 * its entry. The fixture finds the dialog's text fields by a breadth-first walk of the
 * accessibility tree and orders them by their top edge, so the i-th entry matches rows[i]. One
 * test fills and undoes each row on its own; the other fills the whole dialog in one call. Results
 * are checked against the dialog's dump with differingFields, where "" means nothing differs.
 */
#include "desktop/DesktopTest.hpp"
#include "desktop/support/FieldDifferences.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/Printers.hpp"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>

namespace penwright::desktop_test {
namespace {

struct GridRow {
    const char* name;
    FieldType type;
    const char* value;
};

// The dialog's rows, top to bottom; only a label's position ties it to its entry.
constexpr GridRow rows[] = {
    {"firstName", FieldType::firstName, "Jane"},
    {"lastName", FieldType::lastName, "Doe"},
    {"email", FieldType::email, "jane.doe@example.com"},
    {"phone", FieldType::phone, "+1 555 0100"},
    {"city", FieldType::city, "Shelbyville"},
};

// The fill engine on the real desktop against a GTK dialog of plain grid labels.
class GridFormFill : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        startFillEngine();
        app = launch(Toolkit::gtkGrid);
        focusWindow(*app);
        blank = app->dump();
    }
    void TearDown() override {
        app.reset();
        DesktopTest::TearDown();
    }

    // A single personal profile holding every row's value, made active by personalId.
    FillSources sources() const {
        std::map<FieldType, std::string> values;
        for (const GridRow& row : rows) {
            values[row.type] = row.value;
        }
        UserProfile personal(personalId, ProfileKind::personal, "Personal", values, {}, Instant{0});
        return FillSources{{personal}, personalId, {}, {}};
    }

    // The dialog's entries, top to bottom (GTK lists a grid's children in reverse).
    std::vector<Element> entries() {
        std::vector<std::pair<double, Element>> found;
        std::deque<Element> queue{formWindow(*app)};
        // The walk also stops at a null element at the front, which covers a window that
        // formWindow did not find.
        while (!queue.empty() && queue.front()) {
            const Element element = queue.front();
            queue.pop_front();
            const auto role = accessibility->attribute(element, AXAttribute::role);
            const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
            // Only elements whose role reads "AXTextField" count as entries. An element without a
            // frame sorts as 0, at the top.
            if (name != nullptr && *name == "AXTextField") {
                const auto frame = accessibility->frame(element);
                found.emplace_back(frame ? frame->minY() : 0, element);
            }
            const auto children = accessibility->attribute(element, AXAttribute::children);
            if (const auto* list =
                    children ? std::get_if<std::vector<Element>>(&*children) : nullptr) {
                // Children are queued at the back, so the tree is walked level by level.
                queue.insert(queue.end(), list->begin(), list->end());
            }
        }
        // Sorting by minY undoes GTK's reversed child order; for example, entries found at minY
        // 120, 80 and 40 come out as 40, 80, 120.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Element> ordered;
        for (const auto& entry : found) {
            ordered.push_back(entry.second);
        }
        return ordered;
    }

    Uuid personalId = Uuid::random();
    std::unique_ptr<FormApp> app;
    std::map<std::string, std::string> blank;
};

TEST_F(GridFormFill, FillsEachFocusedRowWithItsOwnKind) {
    const auto controls = entries();
    // The walk must find exactly one entry per row, or the index pairing with rows below would be
    // off.
    ASSERT_EQ(controls.size(), std::size(rows));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        ASSERT_TRUE(focusControl(controls[i]));
        const FillOutcome outcome = run(engine->fillFocusedField(sources(), false, false));
        EXPECT_EQ(outcome.status, FillStatus::filled);
        EXPECT_EQ(outcome.fieldType, rows[i].type);
        auto expected = blank;
        expected[rows[i].name] = rows[i].value;
        // An empty string from differingFields means the dump equals the expected map.
        EXPECT_EQ(differingFields(app->dump(), expected), "");
        EXPECT_EQ(run(engine->undoLastFill()).status, FillStatus::undone);
        EXPECT_EQ(differingFields(app->dump(), blank), "");
    }
}

TEST_F(GridFormFill, FillsTheWholeDialog) {
    const auto controls = entries();
    ASSERT_FALSE(controls.empty());
    ASSERT_TRUE(focusControl(controls.front()));
    const FillOutcome outcome = run(engine->fillForm(sources(), false));
    EXPECT_EQ(outcome.status, FillStatus::filledForm);
    // Every row is filled, five in all, because the profile has a value for each.
    EXPECT_EQ(outcome.filledCount, static_cast<int>(std::size(rows)));
    // The expected map is built from rows alone, not from `blank`, so every dumped field must hold
    // its row's value.
    std::map<std::string, std::string> expected;
    for (const GridRow& row : rows) {
        expected[row.name] = row.value;
    }
    EXPECT_EQ(differingFields(app->dump(), expected), "");
}

} // namespace
} // namespace penwright::desktop_test
