/*
 * Drives the fill engine against the Qt and GTK forms and checks, through each form's own dump,
 * what the application sees. Each test gets a fresh engine and a fresh form. SetUp records the
 * form's dump as `blank`, and every check compares a later dump with `blank` plus the expected
 * changes. The tests cover single-field fill and undo, controls that must be refused, a whole-form
 * fill undone in one step, and a fill with the session's accessibility switch off.
 */
#include "desktop/DesktopTest.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/AtspiStatus.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/Printers.hpp"

#include <gtest/gtest.h>

namespace penwright::desktop_test {
namespace {

// The fill engine on the real desktop: AT-SPI accessibility, the X11 workspace, clipboard and
// keyboard. No fill here asks for OCR, so the screen is never used: an in-memory stand-in
// serves for it.
class FormFill : public DesktopTest, public ::testing::WithParamInterface<Toolkit> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The engine is made before the form starts. `blank` is taken after the window is focused
        // and before any fill, so it holds the form's initial values, including the prefilled
        // city.
        startFillEngine();
        app = launch(GetParam());
        focusWindow(*app);
        blank = app->dump();
    }
    void TearDown() override {
        app.reset();
        DesktopTest::TearDown();
    }

    FillSources sources() const {
        UserProfile personal(personalId, ProfileKind::personal, "Personal",
                             {{FieldType::email, "jane.doe@example.com"},
                              {FieldType::phone, "+1 555 0100"},
                              {FieldType::company, "Acme Tools"},
                              {FieldType::city, "Shelbyville"},
                              {FieldType::addressLine1, "12 Oak Street"},
                              {FieldType::postalCode, "90210"}},
                             {}, Instant{0});
        UserProfile work(Uuid::random(), ProfileKind::work, "Work",
                         {{FieldType::email, "jane@acme.example"}}, {}, Instant{0});
        return FillSources{{personal, work}, personalId, {}, {}};
    }

    void focusOn(const ControlPoint& point) {
        ASSERT_TRUE(focusControl(controlAt(*app, point.x, point.y))) << point.name;
    }

    // Fixed for the fixture's life, so every call to sources() names the same active profile.
    Uuid personalId = Uuid::random();
    std::unique_ptr<FormApp> app;
    std::map<std::string, std::string> blank;
};

struct FilledField {
    ControlPoint point;
    FieldType type;
    const char* value;
};

TEST_P(FormFill, FillsTheFocusedFieldFromTheActiveProfileAndUndoes) {
    const FilledField fields[] = {
        {emailPoint, FieldType::email, "jane.doe@example.com"},
        {phonePoint, FieldType::phone, "+1 555 0100"},
        {companyPoint, FieldType::company, "Acme Tools"},
        {streetPoint, FieldType::addressLine1, "12 Oak Street"},
        {postalCodePoint, FieldType::postalCode, "90210"},
    };
    for (const FilledField& field : fields) {
        SCOPED_TRACE(field.point.name);
        focusOn(field.point);
        const FillOutcome outcome = run(engine->fillFocusedField(sources(), false, false));
        EXPECT_EQ(outcome.status, FillStatus::filled);
        EXPECT_EQ(outcome.fieldType, field.type);
        EXPECT_EQ(outcome.source, CandidateSource::profile);
        EXPECT_EQ(outcome.sourceName, "Personal");
        EXPECT_EQ(outcome.filledCount, 1);
        auto expected = blank;
        expected[field.point.name] = field.value;
        EXPECT_EQ(app->dump(), expected);

        // Each fill is undone before the next row, so every pass starts from the blank form.
        EXPECT_EQ(run(engine->undoLastFill()).status, FillStatus::undone);
        EXPECT_EQ(app->dump(), blank);
    }
}

struct RefusedField {
    ControlPoint point;
    FillStatus status;
    FieldType type;
};

TEST_P(FormFill, LeavesAloneWhatMustNotBeFilled) {
    // A blank email field seen before must not take what is refused to a later control.
    focusOn(emailPoint);
    ASSERT_TRUE(engine->inspectStructure({}).has_value());
    // The city is refused because it is prefilled, yet its type is still reported as city. The
    // consent box is recognised but is also refused.
    const RefusedField fields[] = {
        // Nothing goes into a password field.
        {passwordPoint, FillStatus::blockedAction, FieldType::unknown},
        {cityPoint, FillStatus::fieldAlreadyHasValue, FieldType::city},
        {agreePoint, FillStatus::blockedAction, FieldType::consent},
        // Without OCR nothing tells what the painted label says.
        {paintedPoint, FillStatus::unknownField, FieldType::unknown},
    };
    for (const RefusedField& field : fields) {
        SCOPED_TRACE(field.point.name);
        focusOn(field.point);
        const FillOutcome outcome = run(engine->fillFocusedField(sources(), false, false));
        EXPECT_EQ(outcome.status, field.status);
        EXPECT_EQ(outcome.fieldType, field.type);
        EXPECT_EQ(outcome.filledCount, 0);
        EXPECT_EQ(app->dump(), blank);
    }
    // None of the refused fills leaves anything to undo.
    EXPECT_FALSE(engine->canUndo());
}

TEST_P(FormFill, FillsEveryRecognisedBlankFieldAndUndoRestoresThem) {
    focusOn(emailPoint);
    const FillOutcome outcome = run(engine->fillForm(sources(), false));
    EXPECT_EQ(outcome.status, FillStatus::filledForm);
    // Five fields: email, phone, company, street and postal code. The profile also has a city, but
    // that field is prefilled and is not counted.
    EXPECT_EQ(outcome.filledCount, 5);
    auto expected = blank;
    expected["email"] = "jane.doe@example.com";
    expected["phone"] = "+1 555 0100";
    expected["company"] = "Acme Tools";
    expected["street"] = "12 Oak Street";
    expected["postalCode"] = "90210";
    // The prefilled city, the password, the painted field and the consent box keep their state.
    EXPECT_EQ(app->dump(), expected);

    // A single undo reverts all five fields together, and a second undo finds nothing left.
    const FillOutcome undone = run(engine->undoLastFill());
    EXPECT_EQ(undone.status, FillStatus::undone);
    EXPECT_EQ(undone.filledCount, 5);
    EXPECT_EQ(app->dump(), blank);
    EXPECT_EQ(run(engine->undoLastFill()).status, FillStatus::nothingToUndo);
}

TEST_P(FormFill, WithoutTheSessionSwitchNothingIsFilled) {
    focusOn(emailPoint);
    // Turns off the session's AT-SPI switch and waits up to 2 s for the backend to stop reporting
    // itself trusted before filling.
    ASSERT_TRUE(linux_platform::atspi_status::setEnabled(false));
    ASSERT_TRUE(runUntil([&] { return !accessibility->isTrusted(); }, 2));
    const FillOutcome outcome = run(engine->fillFocusedField(sources(), false, false));
    EXPECT_EQ(outcome.status, FillStatus::noAccessibility);
    EXPECT_EQ(app->dump(), blank);
}

// Each instance is named after its toolkit, "Qt" or "GTK", rather than an index.
INSTANTIATE_TEST_SUITE_P(Forms, FormFill, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
