/*
 * Tests AutofillEngine on a simulated desktop. SimDesktop supplies a browser application and
 * Penwright's own application, windows of SimElement controls, keyboard focus, a clipboard with
 * change counts, recognised screen lines and a clock. The fixture builds the fill sources from a
 * fresh AppData with values in its first two profiles. Each test adds controls to the browser
 * window and focuses one. run() then drives an engine task inside a TaskScope by moving the
 * simulated clock forward. The tests cover the order of checks before a fill, typing a control by
 * its label, by screen text or by a learned mapping, direct writes with a paste fallback that puts
 * the clipboard back, form fills and undo.
 */
#include "fill/AutofillEngine.hpp"

#include "model/AppData.hpp"
#include "platform/TaskScope.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/Printers.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using sim::ElementSpec;
using sim::SimElement;

// Records what the paste fallback tells the clipboard monitor.
struct RecordingMonitor final : OwnWriteMarking {
    // One entry per markOwnWrite call, in order: the change count and the value, either of which
    // may be empty.
    std::vector<std::pair<std::optional<std::int64_t>, std::optional<std::string>>> marks;
    // Each change count passed to ignoreChangeCount.
    std::vector<std::int64_t> ignored;
    void markOwnWrite(std::optional<std::int64_t> changeCount,
                      std::optional<std::string> value) override {
        marks.emplace_back(changeCount, std::move(value));
    }
    void ignoreChangeCount(std::int64_t changeCount) override { ignored.push_back(changeCount); }
};

class AutofillEngineTest : public testing::Test {
protected:
    AutofillEngineTest() {
        AppData data = AppData::makeNew(desktop.scheduler().now());
        data.profiles[0].values[FieldType::email] = "jane@home.test";
        data.profiles[0].values[FieldType::firstName] = "Jane";
        data.profiles[0].customValues["Badge ID"] = "B-77";
        data.profiles[1].values[FieldType::workEmail] = "jane@work.test";
        data.profiles[1].displayName = "Acme";
        sources.profiles = data.profiles;
        sources.activeProfileID = data.activeProfileID;
    }

    std::shared_ptr<SimElement> field(ElementSpec attributes) {
        // Every control made here gets a frame at (400, 300) unless one is given. A control with
        // no frame has to be added to the window directly.
        if (!attributes.frame) {
            attributes.frame = Rect{400, 300, 240, 22};
        }
        return browser.window()->add(std::move(attributes));
    }

    FillOutcome run(Task<FillOutcome> task) {
        // The callback stores the outcome once the task finishes. If the clock advance is not
        // enough, the EXPECT fails and a default FillOutcome is returned.
        std::optional<FillOutcome> result;
        scope.spawn<FillOutcome>(std::move(task), [&](FillOutcome o) { result = o; });
        // Longer than every wait of a fill.
        desktop.scheduler().advance(20);
        EXPECT_TRUE(result.has_value());
        return result.value_or(FillOutcome{});
    }
    FillOutcome fill(bool allowOCR = true, bool paused = false) {
        // By default screen recognition is allowed and filling is not paused.
        return run(engine.fillFocusedField(sources, allowOCR, paused));
    }

    // Declared first because browser, penwright and engine are all built from it.
    sim::SimDesktop desktop;
    sim::SimApplication& browser = desktop.addApplication({101, "Browser", "org.example.browser"});
    sim::SimApplication& penwright = desktop.addApplication({1, "Penwright", "com.penwright.app"});
    std::shared_ptr<RecordingMonitor> monitor = std::make_shared<RecordingMonitor>();
    AutofillEngine engine{desktop.services(), monitor};
    FillSources sources;
    TaskScope scope; // last: drops unfinished fills before the engine goes
};

// One row of the check-order table: a control, the pause and permission state, and the status and
// field type expected.
struct CheckCase {
    const char* what;
    ElementSpec attributes;
    bool paused;
    bool trusted;
    FillStatus status;
    FieldType type;
};

// Names the case in test output (the default prints raw bytes, which differ per run).
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.what;
}

class FillCheckOrder : public AutofillEngineTest, public testing::WithParamInterface<CheckCase> {};

// Each case makes one or more checks fail. Recognition is off, so only the control's own
// attributes type it.
TEST_P(FillCheckOrder, FirstFailingCheckDecides) {
    const auto& c = GetParam();
    desktop.focus(field(c.attributes));
    desktop.trusted = c.trusted;
    const FillOutcome result = fill(false, c.paused);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.fieldType, c.type) << c.what;
}

// The expected statuses give the order of the checks. Pause comes before permission. A consent
// control is blocked even when it holds a value. A control that cannot be typed is reported
// unknown even when it holds text. Only then is an existing value a reason to skip. Whitespace,
// even with a line break, counts as blank, but one letter inside spaces does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillCheckOrder,
    testing::Values(CheckCase{"paused wins over missing permission",
                              {.title = "Email"},
                              true,
                              false,
                              FillStatus::paused,
                              FieldType::unknown},
                    CheckCase{"no permission",
                              {.title = "Email"},
                              false,
                              false,
                              FillStatus::noAccessibility,
                              FieldType::unknown},
                    CheckCase{"consent with a value is blocked, not skipped",
                              {.role = "AXCheckBox", .title = "I agree to the terms", .value = 1.0},
                              false,
                              true,
                              FillStatus::blockedAction,
                              FieldType::consent},
                    CheckCase{"unclassified with text",
                              {.title = "misc", .value = std::string("x")},
                              false,
                              true,
                              FillStatus::unknownField,
                              FieldType::unknown},
                    CheckCase{"one letter between spaces",
                              {.title = "Email", .value = std::string(" a ")},
                              false,
                              true,
                              FillStatus::fieldAlreadyHasValue,
                              FieldType::email},
                    CheckCase{"nothing to offer",
                              {.title = "Serial number"},
                              false,
                              true,
                              FillStatus::noCandidate,
                              FieldType::serialNumber},
                    CheckCase{"spaces and a line break count as blank",
                              {.title = "Email", .value = std::string(" \n ")},
                              false,
                              true,
                              FillStatus::filled,
                              FieldType::email}));

TEST_F(AutofillEngineTest, NothingFocusedReportsNoField) {
    // With nothing focused, no field is found to fill.
    EXPECT_EQ(fill().status, FillStatus::noFocusedEditableField);
}

TEST_F(AutofillEngineTest, FillsTheActiveProfileValueAndUndoRestores) {
    // Two spaces count as blank, so the field is filled.
    auto email = field({.title = "Email", .value = std::string("  ")});
    desktop.focus(email);
    const FillOutcome result = fill();
    EXPECT_EQ(result.status, FillStatus::filled);
    EXPECT_EQ(result.source, CandidateSource::profile);
    EXPECT_EQ(result.sourceName, "Personal");
    EXPECT_EQ(result.filledCount, 1);
    EXPECT_EQ(result.detail(), "Email from Personal");
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_TRUE(engine.canUndo());

    // Undo puts back the value from before the fill, here two spaces, even though the user has
    // edited the field since.
    email->attributes.value = std::string("edited by the user");
    const FillOutcome undone = run(engine.undoLastFill());
    EXPECT_EQ(undone.status, FillStatus::undone);
    EXPECT_EQ(undone.filledCount, 1);
    EXPECT_EQ(email->text(), "  ");
    // The one fill has been undone, so a second undo finds nothing.
    EXPECT_EQ(run(engine.undoLastFill()).status, FillStatus::nothingToUndo);
}

TEST_F(AutofillEngineTest, OwnWindowIsNeverTheTargetTheLastExternalFieldIs) {
    // A control in Penwright's own window is never filled, even with a fillable title.
    auto own = penwright.window()->add({.title = "Email", .frame = Rect{0, 0, 100, 20}});
    desktop.focus(own);
    EXPECT_EQ(fill().status, FillStatus::noFocusedEditableField);

    auto email = field({.title = "Email"});
    desktop.focus(email);
    // The inspection runs while the browser's field has focus. When Penwright's own control is
    // focused afterwards, the fill goes to that browser field.
    auto snapshot = engine.inspectStructure({});
    ASSERT_TRUE(snapshot);
    desktop.focus(own);
    EXPECT_EQ(fill().status, FillStatus::filled);
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(own->text(), "");
}

TEST_F(AutofillEngineTest, FailedDirectWriteFallsBackToPasteAndRestoresTheClipboard) {
    // One clipboard item holding both plain and rich text. The paste fallback must leave both as
    // they were.
    desktop.copy({PasteboardItem{{{std::string(pasteboard_type::plainText), {'h', 'i'}},
                                  {std::string(pasteboard_type::richText), {'{', '}'}}}}});
    const auto before = desktop.items();
    auto email = field({.title = "Email"});
    email->failWrites = true;
    desktop.focus(email);

    const FillOutcome result = fill();
    EXPECT_EQ(result.status, FillStatus::filled);
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(desktop.items(), before);
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
    // Two marks: the first for the pasted value, the second for the restore, with the current
    // change count and the plain text "hi".
    ASSERT_EQ(monitor->marks.size(), 2u);
    EXPECT_EQ(monitor->marks[0].second, "jane@home.test");
    EXPECT_EQ(monitor->marks[1].first, desktop.changeCount());
    EXPECT_EQ(monitor->marks[1].second, "hi");
}

TEST_F(AutofillEngineTest, RejectedPasteIsInsertionFailedAndKeepsTheEarlierUndo) {
    auto first = field({.title = "Email"});
    desktop.focus(first);
    ASSERT_EQ(fill().status, FillStatus::filled);

    auto stubborn = field({.title = "Email", .frame = Rect{400, 400, 240, 22}});
    stubborn->failWrites = true;
    stubborn->ignoresPaste = true;
    desktop.focus(stubborn);
    const FillOutcome result = fill();
    // The failed insertion still names its candidate's source but counts no field. The earlier
    // fill stays undoable.
    EXPECT_EQ(result.status, FillStatus::insertionFailed);
    EXPECT_EQ(result.filledCount, 0);
    EXPECT_EQ(result.source, CandidateSource::profile);
    EXPECT_EQ(run(engine.undoLastFill()).status, FillStatus::undone);
    // The undo still reaches the first field, though a later fill has failed since.
    EXPECT_EQ(first->text(), "");
}

// One row of the recognition table: the recognised lines (empty when recognition fails), the
// expected status and type, and whether recognition was used.
struct OcrCase {
    const char* what;
    std::optional<std::vector<std::string>> lines;
    FillStatus status;
    FieldType type;
    bool usedOCR;
};

void PrintTo(const OcrCase& c, std::ostream* out) {
    *out << c.what;
}

class FillWithOcr : public AutofillEngineTest, public testing::WithParamInterface<OcrCase> {};

// The control has no title, so only the recognised lines can type it. Each fill captures the
// screen exactly once.
TEST_P(FillWithOcr, UnlabelledFieldIsClassifiedFromTheScreen) {
    const auto& c = GetParam();
    desktop.recognizedLines = c.lines;
    desktop.focus(field({}));
    const FillOutcome result = fill();
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.fieldType, c.type) << c.what;
    EXPECT_EQ(result.usedOCR, c.usedOCR) << c.what;
    EXPECT_EQ(desktop.captures.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillWithOcr,
    testing::Values(OcrCase{"consent text", std::vector<std::string>{"I agree to the terms"},
                            FillStatus::blockedAction, FieldType::consent, true},
                    OcrCase{"nothing recognised", std::vector<std::string>{},
                            FillStatus::unknownField, FieldType::unknown, false},
                    OcrCase{"recognition failed", std::nullopt, FillStatus::unknownField,
                            FieldType::unknown, false},
                    OcrCase{"an email label", std::vector<std::string>{"Email", "Required"},
                            FillStatus::filled, FieldType::email, true}));

TEST_F(AutofillEngineTest, OcrIsNotUsedWhenDisallowedOrWithoutFrame) {
    desktop.recognizedLines = std::vector<std::string>{"Email"};
    desktop.focus(field({}));
    // With recognition disallowed the field stays unknown, even though the screen would say
    // "Email".
    EXPECT_EQ(fill(false).status, FillStatus::unknownField);
    auto frameless = browser.window()->add({});
    desktop.focus(frameless);
    // A control with no frame is not captured either, so no capture happens in this test.
    EXPECT_EQ(fill(true).status, FillStatus::unknownField);
    EXPECT_TRUE(desktop.captures.empty());
}

TEST_F(AutofillEngineTest, LearnedCustomValueFillsUnknownFieldAndNamesTheKey) {
    // The title differs from the mapping's text in case, in spacing and in extra words, yet the
    // mapping types it as the "Badge ID" custom value.
    sources.mappings.emplace_back(Uuid::random(), "badge", FieldType::unknown, std::nullopt,
                                  Instant{}, 0, "Badge ID");
    auto badge = field({.title = "Your Badge  (internal)"});
    desktop.focus(badge);
    const FillOutcome result = fill();
    EXPECT_EQ(result.status, FillStatus::filled);
    EXPECT_EQ(result.fieldDisplayName, "Badge ID");
    EXPECT_EQ(result.detail(), "Badge ID from Personal");
    EXPECT_EQ(badge->text(), "B-77");
    EXPECT_TRUE(desktop.captures.empty()) << "a retyped control skips OCR";

    // No profile has a "Locker" value, so the field has no candidate, but the result still names
    // the key. Clearing the value makes the field blank again.
    sources.mappings.front().customValueKey = "Locker";
    badge->attributes.value.reset();
    const FillOutcome none = fill();
    EXPECT_EQ(none.status, FillStatus::noCandidate);
    EXPECT_EQ(none.fieldDisplayName, "Locker");
}

TEST_F(AutofillEngineTest, MappingsOnlyRetypeUnknownControlsInTheirScope) {
    // The company mapping belongs to another application, so only the unscoped first-name mapping
    // applies in the browser.
    sources.mappings.emplace_back(Uuid::random(), "ref", FieldType::company, "org.other.app",
                                  Instant{}, 0, std::nullopt);
    sources.mappings.emplace_back(Uuid::random(), "order ref", FieldType::firstName, std::nullopt,
                                  Instant{}, 0, std::nullopt);
    desktop.focus(field({.title = "Your Order  Ref (optional)"}));
    auto snapshot = engine.inspectStructure(sources.mappings);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->semanticType, FieldType::firstName);
    EXPECT_FALSE(snapshot->customTypeName);

    // The title already types this control as an email field, so the mapping found in its
    // description does not change it.
    desktop.focus(field({.title = "Email", .description = "order ref"}));
    EXPECT_EQ(engine.inspectStructure(sources.mappings)->semanticType, FieldType::email);
}

TEST_F(AutofillEngineTest, ChosenCandidateSkipsClassification) {
    auto notes = field({.title = "misc"});
    desktop.focus(notes);
    // A chosen candidate fills a control labelled "misc" that would otherwise be unknown, and its
    // own type and source make up the detail text.
    RankedCandidate pick{Uuid::random(),          "Acme Ltd", FieldType::company,
                         CandidateSource::pinned, 157,        Instant{},
                         "Pinned Library"};
    const FillOutcome result = run(engine.fillFocusedField(pick, false));
    EXPECT_EQ(result.status, FillStatus::filled);
    EXPECT_EQ(result.detail(), "Company from Pinned Library");
    EXPECT_EQ(notes->text(), "Acme Ltd");

    // The chosen candidate does not get past the other checks. With the consent type it is
    // blocked, and over a non-blank value it is skipped.
    pick.fieldType = FieldType::consent;
    notes->attributes.value.reset();
    EXPECT_EQ(run(engine.fillFocusedField(pick, false)).status, FillStatus::blockedAction);
    notes->attributes.value = std::string("x");
    EXPECT_EQ(run(engine.fillFocusedField(pick, false)).status, FillStatus::fieldAlreadyHasValue);
}

TEST_F(AutofillEngineTest, APasswordFieldIsNeverWrittenNorStandsForAnotherField) {
    // Everything that could type it: a label, the screen, a learned mapping, a chosen value.
    desktop.recognizedLines = std::vector<std::string>{"Email"};
    sources.mappings.emplace_back(Uuid::random(), "email password", FieldType::unknown,
                                  std::nullopt, Instant{}, 0, "Badge ID");
    auto email = field({.title = "Email"});
    desktop.focus(email);
    // The email field is inspected first, so the engine has a control to fall back on. The
    // password field must still be the one reported.
    ASSERT_TRUE(engine.inspectStructure(sources.mappings));
    auto password = field({.role = std::string(secureTextFieldRole),
                           .title = "Email password",
                           .frame = Rect{400, 340, 240, 22}});
    desktop.focus(password);

    const auto snapshot = engine.inspectStructure(sources.mappings);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->elementToken, desktop.services().accessibility.token(password));
    EXPECT_EQ(snapshot->semanticType, FieldType::unknown);
    EXPECT_FALSE(snapshot->customTypeName);
    EXPECT_FALSE(snapshot->isAutofillable());

    // Labels, screen text and the mapping are all ignored: the fill is blocked and the type stays
    // unknown.
    const FillOutcome typed = fill();
    EXPECT_EQ(typed.status, FillStatus::blockedAction);
    EXPECT_EQ(typed.fieldType, FieldType::unknown);
    const RankedCandidate pick{Uuid::random(),          "hunter2", FieldType::unknown,
                               CandidateSource::pinned, 157,       Instant{},
                               "Pinned Library"};
    EXPECT_EQ(run(engine.fillFocusedField(pick, false)).status, FillStatus::blockedAction);
    // The screen is not captured for a password field, and the email field is not filled in its
    // place.
    EXPECT_TRUE(desktop.captures.empty());
    EXPECT_EQ(email->text(), "");

    // A form fill writes the email field and leaves the password field untouched.
    const FillOutcome form = run(engine.fillForm(sources, false));
    EXPECT_EQ(form.filledCount, 1);
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(password->text(), "");
}

TEST_F(AutofillEngineTest, FormFillStopsAtEightyFields) {
    // 100 blank email fields are made, but only 80 are filled.
    desktop.activate(browser);
    for (int i = 0; i < 100; ++i) {
        field({.title = "Email"});
    }
    const FillOutcome result = run(engine.fillForm(sources, false));
    EXPECT_EQ(result.status, FillStatus::filledForm);
    EXPECT_EQ(result.filledCount, 80);
    EXPECT_EQ(result.detail(), "80 blank fields filled");
}

TEST_F(AutofillEngineTest, FormFillSkipsFailedWritesAndUndoRestoresTheRestLastFirst) {
    std::vector<std::shared_ptr<SimElement>> fields;
    for (int i = 0; i < 5; ++i) {
        // Five first-name fields; the fifth holds one space, which counts as blank.
        fields.push_back(field({.title = "First name", .value = std::string(i == 4 ? " " : "")}));
    }
    // The third field takes neither direct writes nor paste, so it stays empty. The consent
    // checkbox is never filled. That leaves four of the five.
    fields[2]->failWrites = true;
    fields[2]->ignoresPaste = true;
    desktop.focus(fields[1]);
    auto consent = field({.role = "AXCheckBox", .title = "Subscribe to newsletter"});
    const FillOutcome result = run(engine.fillForm(sources, false));
    EXPECT_EQ(result.filledCount, 4);
    EXPECT_EQ(fields[0]->text(), "Jane");
    EXPECT_EQ(fields[2]->text(), "");
    EXPECT_EQ(consent->text(), "");

    // Undo fails for one control, by value and by keys: partial, kept for a retry.
    fields[0]->failWrites = true;
    fields[0]->ignoresPaste = true;
    FillOutcome undo = run(engine.undoLastFill());
    EXPECT_EQ(undo.status, FillStatus::insertionFailed);
    EXPECT_EQ(undo.filledCount, 3);
    EXPECT_EQ(fields[4]->text(), " ");
    fields[0]->failWrites = false;
    // The retry restores the first field and reports 4.
    undo = run(engine.undoLastFill());
    EXPECT_EQ(undo.status, FillStatus::undone);
    EXPECT_EQ(undo.filledCount, 4);
    EXPECT_EQ(fields[0]->text(), "");
}

// Browsers: direct writes are refused, or reported done while nothing changes. Only what the
// control reads back counts, and the paste takes over.
TEST_F(AutofillEngineTest, ControlsThatIgnoreDirectWritesArePastedIntoOrReportedAsFailed) {
    // Each case's flags describe how the control treats direct writes and paste.
    struct Case {
        const char* what;
        bool failWrites;
        bool writesVanish;
        bool ignoresPaste;
        FillStatus status;
    };
    const Case cases[] = {
        {"refuses writes", true, false, false, FillStatus::filled},
        {"reports writes it ignores", false, true, false, FillStatus::filled},
        {"ignores writes and pastes", false, true, true, FillStatus::insertionFailed},
    };
    // Each case posts one paste shortcut and puts the user's copy back on the clipboard, whether
    // or not the paste lands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto email = field({.title = "Email"});
        email->failWrites = c.failWrites;
        email->writesVanish = c.writesVanish;
        email->ignoresPaste = c.ignoresPaste;
        desktop.focus(email);
        desktop.copyText("the user's copy");
        const int shortcutsBefore = desktop.pasteShortcutsPosted;

        const FillOutcome result = fill();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.filledCount, c.status == FillStatus::filled ? 1 : 0);
        EXPECT_EQ(email->text(), c.status == FillStatus::filled ? "jane@home.test" : "");
        EXPECT_EQ(desktop.pasteShortcutsPosted, shortcutsBefore + 1);
        EXPECT_EQ(desktop.string(), "the user's copy");
    }
}

// Text that arrives while the paste waits for focus (the direct write landing late, or the
// user typing) is never pasted over: the paste would add to what the control holds.
TEST_F(AutofillEngineTest, AControlThatGotTextMeanwhileIsNotPastedInto) {
    // The late text is set at 0.1, before focus returns at 0.2.
    struct Case {
        const char* what;
        const char* late;
        FillStatus status;
    };
    const Case cases[] = {
        {"the direct write, late", "jane@home.test", FillStatus::filled},
        {"something else", "typed by the user", FillStatus::insertionFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto email = field({.title = "Email"});
        // Direct writes vanish, so the fill has to wait for focus before it can paste.
        email->writesVanish = true;
        desktop.focus(email);
        engine.inspectStructure({});
        // From Penwright's own window: the paste must bring focus back first.
        desktop.focus(penwright.window()->add(ElementSpec{.title = "Search"}));
        desktop.focusLatency = 0.2;
        desktop.scheduler().schedule(
            0.1, [email, late = std::string(c.late)] { email->attributes.value = late; });
        const int shortcutsBefore = desktop.pasteShortcutsPosted;

        const FillOutcome result = fill();
        EXPECT_EQ(result.status, c.status);
        // No paste shortcut is sent in either case. Late text equal to the value counts as filled;
        // anything else is an insertion failure.
        EXPECT_EQ(desktop.pasteShortcutsPosted, shortcutsBefore);
        EXPECT_EQ(email->text(), c.late);
        // Reset so the next case starts with immediate focus.
        desktop.focusLatency = 0;
    }
}

// A control that ignores direct writes is emptied through the keyboard; only what it then
// reads counts.
TEST_F(AutofillEngineTest, UndoOfAControlThatIgnoresDirectWritesGoesThroughTheKeyboard) {
    // The control's ignoresPaste flag stands for ignoring the clearing keys as well.
    struct Case {
        const char* what;
        bool ignoresKeys;
        FillStatus status;
    };
    const Case cases[] = {
        {"emptied by keys", false, FillStatus::undone},
        {"ignores keys too", true, FillStatus::insertionFailed},
    };
    // Each case fills the email field, then focus moves to notes before undoing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto email = field({.title = "Email"});
        auto notes = field({.title = "Notes"});
        desktop.focus(email);
        ASSERT_EQ(fill().status, FillStatus::filled);
        email->writesVanish = true;
        email->ignoresPaste = c.ignoresKeys;
        desktop.focus(notes); // the user moved on
        const int clearsBefore = desktop.clearShortcutsPosted;

        const FillOutcome undo = run(engine.undoLastFill());
        EXPECT_EQ(undo.status, c.status);
        EXPECT_EQ(undo.filledCount, c.status == FillStatus::undone ? 1 : 0);
        // One clear shortcut is sent either way. Only the field's value read back afterwards
        // decides the status and whether the undo is kept.
        EXPECT_EQ(desktop.clearShortcutsPosted, clearsBefore + 1);
        EXPECT_EQ(email->text(), c.status == FillStatus::undone ? "" : "jane@home.test");
        EXPECT_EQ(engine.canUndo(), c.status != FillStatus::undone);
        EXPECT_EQ(notes->text(), "");
        EXPECT_EQ(desktop.focusedElement(), notes) << "focus goes back where the user was";
    }
}

TEST_F(AutofillEngineTest, ARememberedControlThatDoesNotGetFocusBackIsNotPastedInto) {
    auto email = field({.title = "Email"});
    email->failWrites = true;
    desktop.focus(email);
    // Penwright's own window comes to the front; the fill goes to the remembered control, which
    // must hold keyboard focus again before a key is sent.
    engine.inspectStructure({});
    desktop.focus(penwright.window()->add(ElementSpec{.title = "Search"}));
    // 60 is longer than the 20 that run() advances, so focus does not come back within the fill
    // and no key is sent.
    desktop.focusLatency = 60;
    const FillOutcome result = fill();
    EXPECT_EQ(result.status, FillStatus::noFocusedEditableField);
    EXPECT_EQ(desktop.pasteShortcutsPosted, 0);
    EXPECT_EQ(email->text(), "");
}

TEST_F(AutofillEngineTest, FormFillPastesWhereDirectWritesDoNotLand) {
    auto first = field({.title = "First name"});
    auto email = field({.title = "Email"});
    auto prefilled = field({.title = "Email", .value = std::string("kept@example.test")});
    auto password = field({.role = "AXSecureTextField", .title = "Password"});
    auto consent = field({.role = "AXCheckBox", .title = "I agree to the terms"});
    // All five controls drop direct writes. Only the two blank text fields are fillable: the
    // prefilled field, the password field and the consent checkbox are left as they are.
    for (const auto& control : {first, email, prefilled, password, consent}) {
        control->writesVanish = true;
    }
    desktop.focus(email);
    desktop.copyText("the user's copy");
    const std::int64_t before = desktop.changeCount();

    const FillOutcome result = run(engine.fillForm(sources, false));
    EXPECT_EQ(result.status, FillStatus::filledForm);
    EXPECT_EQ(result.filledCount, 2);
    EXPECT_EQ(first->text(), "Jane");
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(prefilled->text(), "kept@example.test");
    EXPECT_EQ(password->text(), "");
    EXPECT_EQ(consent->text(), "");
    // Focus is back where the user was; the pasteboard was put back once, after both values.
    EXPECT_EQ(desktop.focusedElement(), email);
    EXPECT_EQ(desktop.string(), "the user's copy");
    EXPECT_EQ(desktop.changeCount(), before + 4);
}

TEST_F(AutofillEngineTest, FormFillWithNoControlFocusedStillPastesIntoItsWindow) {
    // No control has focus, only the browser is active. The failed writes are still pasted into
    // its window.
    auto first = field({.title = "First name"});
    auto email = field({.title = "Email"});
    first->failWrites = true;
    email->failWrites = true;
    desktop.activate(browser);

    const FillOutcome result = run(engine.fillForm(sources, false));
    EXPECT_EQ(result.status, FillStatus::filledForm);
    EXPECT_EQ(result.filledCount, 2);
    EXPECT_EQ(first->text(), "Jane");
    EXPECT_EQ(email->text(), "jane@home.test");
}

TEST_F(AutofillEngineTest, FormFillPastesNothingWhileItsWindowIsInTheBackground) {
    // The field is remembered through the inspection, but Penwright's own window is in front, so
    // nothing is pasted.
    auto email = field({.title = "Email"});
    email->writesVanish = true;
    desktop.focus(email);
    engine.inspectStructure({});
    desktop.focus(penwright.window()->add(ElementSpec{.title = "Search"}));

    const FillOutcome result = run(engine.fillForm(sources, false));
    EXPECT_EQ(result.status, FillStatus::noCandidate);
    EXPECT_EQ(desktop.pasteShortcutsPosted, 0);
    EXPECT_EQ(email->text(), "");
}

TEST_F(AutofillEngineTest, SmartPasteNeverWritesIntoAConsentControl) {
    // The control's title makes it a consent control. The candidate's email type does not override
    // that, and the reported type is consent.
    auto consent = field({.title = "I agree to the terms"});
    desktop.focus(consent);
    RankedCandidate pick;
    pick.value = "jane@home.test";
    pick.fieldType = FieldType::email;
    pick.source = CandidateSource::profile;
    const FillOutcome result = run(engine.fillFocusedField(pick, false));
    EXPECT_EQ(result.status, FillStatus::blockedAction);
    EXPECT_EQ(result.fieldType, FieldType::consent);
    EXPECT_EQ(consent->text(), "");
}

TEST_F(AutofillEngineTest, FormWithNothingFillableReportsNoCandidate) {
    // One field cannot be typed and the other has no value to offer, so nothing is filled and
    // nothing can be undone.
    field({.title = "misc"});
    field({.title = "Serial number"});
    desktop.activate(browser);
    EXPECT_EQ(run(engine.fillForm(sources, false)).status, FillStatus::noCandidate);
    EXPECT_FALSE(engine.canUndo());
}

TEST(FillOutcomeDetail, TextsPerStatus) {
    // The form text uses the singular for one field and the plural otherwise.
    FillOutcome form{FillStatus::filledForm};
    form.filledCount = 1;
    EXPECT_EQ(form.detail(), "1 blank field filled");
    form.filledCount = 3;
    EXPECT_EQ(form.detail(), "3 blank fields filled");
    // Without a source name the text is just "Filled"; with one it names the field type and the
    // source.
    FillOutcome plain{FillStatus::filled, FieldType::email};
    EXPECT_EQ(plain.detail(), "Filled");
    plain.sourceName = "Work";
    EXPECT_EQ(plain.detail(), "Email from Work");
    EXPECT_EQ(FillOutcome{FillStatus::fieldAlreadyHasValue}.detail(),
              "Skipped \u2014 the field already contains a value");
    EXPECT_EQ(FillOutcome{FillStatus::nothingToUndo}.detail(), "Nothing to undo");
}

} // namespace
} // namespace penwright
