/*
 * Exercises PasteboardInsertionService on a simulated desktop whose scheduler, pasteboard, focus
 * and paste timing are all set by the test. A paste writes the value to the pasteboard once the
 * target has focus and posts the paste shortcut. It then waits for the target to fetch and show
 * the value, and finally puts the user's earlier items back. RecordingMonitor logs every mark and
 * ignore call together with the pasteboard count and shortcuts posted at that moment, so tests can
 * check the order of writes as well as their content. A Session shares one restore across several
 * pastes, and a TaskScope owns the running coroutines.
 */
#include "fill/PasteboardInsertionService.hpp"

#include "fill/ValueReadBack.hpp"
#include "platform/TaskScope.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright {
namespace {

// Pasteboard data is held as byte vectors, so texts are turned into bytes for building and
// comparing items.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Type names used as keys in the PasteboardItem entries of the user's content.
const std::string plain(pasteboard_type::plainText);
const std::string rich(pasteboard_type::richText);

// What the monitor was told, and the desktop's state at that moment.
struct MonitorCall {
    std::string kind; // "mark" or "ignore"
    // Empty when the service gave markOwnWrite no change count. Printed as -1 below.
    std::optional<std::int64_t> changeCount;
    std::optional<std::string> value;
    // Read inside the callback, so a test can tell whether a write was announced before or after
    // the keystroke was posted.
    std::int64_t pasteboardCountAtCall = 0;
    int shortcutsPostedAtCall = 0;

    // Defaulted equality compares all five fields, so a whole call log can be checked with one
    // EXPECT_EQ.
    friend bool operator==(const MonitorCall&, const MonitorCall&) = default;
    // Used by gtest to print both logs when they differ.
    friend std::ostream& operator<<(std::ostream& out, const MonitorCall& call) {
        return out << call.kind << "(" << call.changeCount.value_or(-1) << ", "
                   << (call.value ? "text" : "none") << ") at count " << call.pasteboardCountAtCall
                   << " after " << call.shortcutsPostedAtCall << " shortcuts";
    }
};

// Monitor fake that appends one MonitorCall per notification to a vector owned by the test. It
// snapshots the desktop at the moment of the call rather than later.
class RecordingMonitor final : public OwnWriteMarking {
public:
    RecordingMonitor(sim::SimDesktop& desktop, std::vector<MonitorCall>& calls)
        : desktop_(desktop), calls_(calls) {}

    void markOwnWrite(std::optional<std::int64_t> changeCount,
                      std::optional<std::string> value) override {
        calls_.push_back({"mark", changeCount, std::move(value), desktop_.changeCount(),
                          desktop_.pasteShortcutsPosted});
    }
    void ignoreChangeCount(std::int64_t changeCount) override {
        calls_.push_back({"ignore", changeCount, std::nullopt, desktop_.changeCount(),
                          desktop_.pasteShortcutsPosted});
    }

private:
    // The fixture declares the desktop and the call log before any monitor, so both references
    // outlive the monitors made from them.
    sim::SimDesktop& desktop_;
    std::vector<MonitorCall>& calls_;
};

class PasteboardInsertionServiceTest : public ::testing::Test {
protected:
    // Starts with focus on the other field and runs what is already due, so every paste into field
    // has to move focus first.
    PasteboardInsertionServiceTest() {
        desktop.focus(otherField);
        desktop.scheduler().runDue();
    }

    // Spawns the paste in scope and stores its outcome in result when it completes. The 42 matches
    // the process of the application added below.
    void startPaste(std::string value, std::shared_ptr<sim::SimElement> target) {
        scope->spawn<PasteResult>(service.paste(std::move(value), std::move(target), 42),
                                  [this](PasteResult pasted) { result = pasted; });
    }
    // Long enough for every wait of a paste to run out.
    void runOut() { desktop.scheduler().advance(20); }

    // The user's content: rich and plain text, then an image with a caption.
    const std::vector<PasteboardItem> userContent{
        PasteboardItem{{{rich, bytes("{\\rtf1 Hello}")}, {plain, bytes("Hello")}}},
        PasteboardItem{{{"image/png", {0x89, 0x50, 0x4E, 0x47}}, {plain, bytes("caption")}}},
    };

    // The desktop comes first because the monitor, the service, the application and the fields all
    // refer to it.
    sim::SimDesktop desktop;
    std::vector<MonitorCall> calls;
    // The only strong reference: resetting it leaves the service with nothing to notify, as a test
    // below relies on.
    std::shared_ptr<RecordingMonitor> monitor = std::make_shared<RecordingMonitor>(desktop, calls);
    // The simulated desktop is passed for four interfaces at once, along with its scheduler, which
    // times every wait of a paste.
    PasteboardInsertionService service{desktop, desktop, desktop, desktop, desktop.scheduler(),
                                       monitor};
    sim::SimApplication& application =
        desktop.addApplication(RunningApplication{42, "Forms", "com.example.forms"});
    std::shared_ptr<sim::SimElement> field =
        application.window()->add(sim::ElementSpec{.title = "Email"});
    std::shared_ptr<sim::SimElement> otherField =
        application.window()->add(sim::ElementSpec{.title = "Notes"});
    // Empty until a spawned paste completes. Tests that loop reset it at the start of each case.
    std::optional<PasteResult> result;
    // Last: pending pastes die before the desktop.
    std::optional<TaskScope> scope{std::in_place};
};

// Trace of change counts: writing the value is before+1, a clearing write is +2, and writing the
// user's items back is +3. The monitor hears of the value before any shortcut and of the restored
// plain text after one.
TEST_F(PasteboardInsertionServiceTest, PastesIntoTheTargetAndPutsEveryItemBack) {
    desktop.copy(userContent);
    const std::int64_t before = desktop.changeCount();
    startPaste("jane@example.com", field);

    // Focus moves to the target first; the value goes out marked as a secret.
    desktop.scheduler().advance(PasteboardInsertionService::pollSeconds);
    EXPECT_EQ(desktop.focusedElement(), field);
    EXPECT_EQ(desktop.string(), "jane@example.com");
    EXPECT_EQ(desktop.data(pasteboard_type::passwordManagerHint), bytes("secret"));
    EXPECT_FALSE(result);

    runOut();
    EXPECT_EQ(result, PasteResult::pasted);
    EXPECT_EQ(field->text(), "jane@example.com");
    // Every item comes back, the rich text and the image included, not just the plain text that
    // the monitor is told about.
    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_EQ(otherField->text(), "");
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
    // The value is marked before the keystroke, the restored text right after it is written,
    // each with the change count its write produced.
    const std::vector<MonitorCall> expected{
        {"mark", before + 1, "jane@example.com", before + 1, 0},
        {"mark", before + 3, "Hello", before + 3, 1},
    };
    EXPECT_EQ(calls, expected);
    // Once the result has arrived, no part of the paste is left pending in the scope.
    EXPECT_EQ(scope->pendingCount(), 0u);
}

// The target fetches the pasteboard whenever it gets to it; until then the value stays, so the
// user's previous content is never what gets pasted.
TEST_F(PasteboardInsertionServiceTest, KeepsTheValueUntilTheTargetHasFetchedIt) {
    struct Case {
        double applicationLatency;
        PasteResult expected;
    };
    // The longest the service waits for the fetch: fetchPolls polls of pollSeconds each. Latencies
    // just under it succeed, and half a second past it fails.
    const double fetchWait =
        PasteboardInsertionService::fetchPolls * PasteboardInsertionService::pollSeconds;
    const Case cases[] = {
        {0.005, PasteResult::pasted},
        {0.3, PasteResult::pasted},
        {fetchWait - 0.05, PasteResult::pasted},
        {fetchWait + 0.5, PasteResult::failed},
    };
    desktop.focus(field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applicationLatency);
        // Clears the field's value so each case starts from a blank control.
        field->attributes.value.reset();
        result.reset();
        desktop.pasteLatency = c.applicationLatency;
        desktop.copy(userContent);
        startPaste("jane@example.com", field);

        // Stops just before the simulated application fetches, a moment at which the value must
        // still be on the pasteboard.
        desktop.scheduler().advance(c.applicationLatency - 0.001);
        if (c.expected == PasteResult::pasted) {
            EXPECT_FALSE(result) << "put back before the target fetched the value";
            EXPECT_EQ(desktop.string(), "jane@example.com");
        }
        runOut();
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(desktop.items(), userContent);
        // Whatever arrived late is not the user's content, and a failure pasted nothing.
        EXPECT_EQ(field->text(), c.expected == PasteResult::pasted ? "jane@example.com" : "Hello");
    }
}

// Only a fetch by the target's own process counts as the paste. After the other process fetches,
// the value stays in place, and because the field ignores the paste the run ends failed once the
// full wait is over.
TEST_F(PasteboardInsertionServiceTest, AnotherProcessFetchingTheValueIsNotThePaste) {
    desktop.focus(field);
    field->ignoresPaste = true;
    desktop.copy(userContent);
    startPaste("jane@example.com", field);
    desktop.scheduler().advance(PasteboardInsertionService::pollSeconds);
    desktop.fetchPasteboard(77); // a clipboard manager

    desktop.scheduler().advance(1);
    EXPECT_FALSE(result);
    EXPECT_EQ(desktop.string(), "jane@example.com");
    runOut();
    EXPECT_EQ(result, PasteResult::failed);
    EXPECT_EQ(desktop.items(), userContent);
}

// With fetchersUnknown set, the service cannot see who fetched, so it judges by reading the
// control. At 0.5 s, before the 0.6 s paste latency has passed, nothing is decided yet, and the
// result is pasted once the field shows the value.
TEST_F(PasteboardInsertionServiceTest, WhereFetchesCannotBeSeenTheControlDecides) {
    desktop.fetchersUnknown = true;
    desktop.pasteLatency = 0.6;
    desktop.copy(userContent);
    startPaste("jane@example.com", field);

    desktop.scheduler().advance(0.5);
    EXPECT_FALSE(result);
    runOut();
    EXPECT_EQ(result, PasteResult::pasted);
    EXPECT_EQ(field->text(), "jane@example.com");
    EXPECT_EQ(desktop.items(), userContent);
}

// A focus that takes longer than focusPolls times pollSeconds ends as notFocused, with no
// pasteboard write and no key. Only the 0.4 s case posts a shortcut, which is why one shortcut is
// counted in all.
TEST_F(PasteboardInsertionServiceTest, NoKeyGoesOutUntilTheTargetHasFocus) {
    struct Case {
        double focusLatency;
        PasteResult expected;
    };
    const double focusWait =
        PasteboardInsertionService::focusPolls * PasteboardInsertionService::pollSeconds;
    for (const Case c :
         {Case{0.4, PasteResult::pasted}, Case{focusWait + 1, PasteResult::notFocused}}) {
        SCOPED_TRACE(c.focusLatency);
        desktop.focus(otherField);
        field->attributes.value.reset();
        result.reset();
        desktop.focusLatency = c.focusLatency;
        desktop.copy(userContent);
        const std::int64_t before = desktop.changeCount();
        const int shortcutsBefore = desktop.pasteShortcutsPosted;
        startPaste("jane@example.com", field);

        // Just before focus would arrive, neither a key nor a pasteboard write may have happened.
        desktop.scheduler().advance(c.focusLatency - 0.01);
        EXPECT_EQ(desktop.pasteShortcutsPosted, shortcutsBefore);
        EXPECT_EQ(desktop.changeCount(), before) << "the pasteboard is only written once focused";
        runOut();
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(otherField->text(), "");
        EXPECT_EQ(desktop.items(), userContent);
    }
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
}

// Destroying the scope ends the suspended paste, and that alone writes the items back and makes
// the second monitor call, which announces the restored plain text.
TEST_F(PasteboardInsertionServiceTest, AnAbandonedPasteStillPutsThePasteboardBack) {
    desktop.focus(field);
    desktop.pasteLatency = 1;
    desktop.copy(userContent);
    startPaste("jane@example.com", field);
    desktop.scheduler().advance(0.2);
    ASSERT_EQ(desktop.string(), "jane@example.com");

    scope.reset(); // the fill is cancelled, or the application quits, mid-wait
    EXPECT_EQ(desktop.items(), userContent);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back().value, "Hello");
}

// One Session writes the pasteboard back once, after its last paste. Two separate pastes would
// each clear and restore, for six writes in all rather than four.
TEST_F(PasteboardInsertionServiceTest, ASessionPutsThePasteboardBackOnceAtTheEnd) {
    desktop.copy(userContent);
    const std::int64_t before = desktop.changeCount();
    std::vector<PasteResult> results;
    auto pasteBoth = [&]() -> Task<void> {
        // Lives in the coroutine frame, so it ends only after the second paste, and that end
        // triggers the single restore.
        PasteboardInsertionService::Session session(service);
        results.push_back(co_await session.paste("jane@example.com", field, 42));
        results.push_back(co_await session.paste("Acme", otherField, 42));
    };
    scope->spawn(pasteBoth());
    runOut();

    EXPECT_EQ(results, (std::vector<PasteResult>{PasteResult::pasted, PasteResult::pasted}));
    EXPECT_EQ(field->text(), "jane@example.com");
    EXPECT_EQ(otherField->text(), "Acme");
    EXPECT_EQ(desktop.items(), userContent);
    // Two values written, then one clearing and one restoring write.
    EXPECT_EQ(desktop.changeCount(), before + 4);
}

// A second run while one holds the pasteboard would save our value as the user's content and
// put it back last.
TEST_F(PasteboardInsertionServiceTest,
       ASecondRunIsRefusedUntouchedWhileTheFirstHoldsThePasteboard) {
    // A one-second paste latency keeps the first run waiting while the second starts.
    desktop.focus(field);
    desktop.pasteLatency = 1;
    desktop.copy(userContent);
    startPaste("jane@example.com", field);
    desktop.scheduler().advance(0.2);
    ASSERT_EQ(desktop.pasteShortcutsPosted, 1);
    const std::int64_t during = desktop.changeCount();

    std::optional<PasteResult> second;
    // Restarts the second run. While the first run holds the pasteboard, busy is reported before
    // the clock moves, and the change count and focus stay untouched.
    auto startSecond = [&] {
        second.reset();
        scope->spawn<PasteResult>(service.paste("Acme", otherField, 42),
                                  [&](PasteResult pasted) { second = pasted; });
    };
    startSecond();
    EXPECT_EQ(second, PasteResult::busy);
    EXPECT_EQ(desktop.changeCount(), during);
    EXPECT_EQ(desktop.focusedElement(), field) << "focus stays where the first run put it";
    runOut();
    EXPECT_EQ(result, PasteResult::pasted);
    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
    EXPECT_EQ(otherField->text(), "");

    // Once the first run has put the pasteboard back, the next one pastes.
    startSecond();
    runOut();
    EXPECT_EQ(second, PasteResult::pasted);
    EXPECT_EQ(otherField->text(), "Acme");
    EXPECT_EQ(desktop.items(), userContent);
}

// Whatever is copied while the value waits for its target is the user's newest content: the
// pasteboard's change count, not its text, tells it from ours.
TEST_F(PasteboardInsertionServiceTest, ACopyMadeDuringTheWaitIsLeftOnThePasteboard) {
    struct Case {
        std::string name;
        std::vector<PasteboardItem> newer;
    };
    const Case cases[] = {
        {"another text", {PasteboardItem{{{plain, bytes("Meeting notes")}}}}},
        {"the pasted value itself", {PasteboardItem{{{plain, bytes("jane@example.com")}}}}},
        {"rich text alone", {PasteboardItem{{{rich, bytes("{\\rtf1 Bye}")}}}}},
    };
    // The same loop covers a newer copy whose text equals the pasted value and one with rich text
    // only. In both, the change count, not the content, marks the copy as the user's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->attributes.value.reset();
        desktop.focus(field);
        desktop.pasteLatency = 3;
        desktop.copy(userContent);
        startPaste("jane@example.com", field);
        desktop.scheduler().advance(1);
        ASSERT_EQ(desktop.pasteShortcutsPosted, 1);
        // Zeroed so that any shortcut posted after the newer copy would be counted on its own.
        desktop.pasteShortcutsPosted = 0;

        desktop.copy(c.newer);
        const std::int64_t copied = desktop.changeCount();
        // Any monitor call after this point would mean the service wrote over, or announced a
        // write over, the newer copy.
        const std::size_t announced = calls.size();
        runOut();
        EXPECT_EQ(desktop.items(), c.newer);
        EXPECT_EQ(desktop.changeCount(), copied) << "nothing written over the newer copy";
        EXPECT_EQ(calls.size(), announced);
    }
}

// A form's run pastes one value after another; a copy made between two of them is what the
// run puts back at its end, not the content from before the run.
TEST_F(PasteboardInsertionServiceTest, ACopyBetweenTwoPastesOfARunIsWhatTheRunPutsBack) {
    desktop.focus(field);
    desktop.focusLatency = 0.5; // the second control takes a while to get focus
    desktop.copy(userContent);
    std::vector<PasteResult> results;
    auto pasteBoth = [&]() -> Task<void> {
        PasteboardInsertionService::Session session(service);
        results.push_back(co_await session.paste("jane@example.com", field, 42));
        results.push_back(co_await session.paste("Acme", otherField, 42));
    };
    scope->spawn(pasteBoth());
    // At 0.3 s the first paste is done and the second still waits for otherField to take focus, so
    // the copy lands between the two.
    desktop.scheduler().advance(0.3);
    ASSERT_EQ(results.size(), 1u);
    const std::vector<PasteboardItem> newer{PasteboardItem{{{plain, bytes("Meeting notes")}}}};
    desktop.copy(newer);
    runOut();

    EXPECT_EQ(results, (std::vector<PasteResult>{PasteResult::pasted, PasteResult::pasted}));
    EXPECT_EQ(otherField->text(), "Acme");
    // The run writes back the copy made during the run, not the content it saved before its first
    // paste.
    EXPECT_EQ(desktop.items(), newer);
}

// Quitting cannot wait for a slow target: the user's content goes back at once and the run
// writes nothing more, so a clipboard manager taking over the clipboard never gets our value.
TEST_F(PasteboardInsertionServiceTest, EndingAPendingPastePutsTheContentBackAtOnceAndWritesNoMore) {
    desktop.copy(userContent);
    const std::int64_t idle = desktop.changeCount();
    service.endPendingPaste();
    EXPECT_EQ(desktop.changeCount(), idle) << "nothing pending: nothing written";

    desktop.focus(field);
    desktop.pasteLatency = 1;
    std::vector<PasteResult> results;
    auto pasteBoth = [&]() -> Task<void> {
        PasteboardInsertionService::Session session(service);
        results.push_back(co_await session.paste("jane@example.com", field, 42));
        results.push_back(co_await session.paste("Acme", otherField, 42));
    };
    scope->spawn(pasteBoth());
    desktop.scheduler().advance(0.2);
    ASSERT_EQ(desktop.string(), "jane@example.com");

    // Ends the run while it waits: the restore happens inside this call. The session's second
    // paste then returns failed without writing or posting anything.
    service.endPendingPaste();
    EXPECT_EQ(desktop.items(), userContent);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().value, "Hello") << "the restored text is announced";
    const std::int64_t ended = desktop.changeCount();
    runOut();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], PasteResult::failed);
    EXPECT_EQ(desktop.changeCount(), ended);
    EXPECT_EQ(otherField->text(), "");
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
}

// With an empty pasteboard there is nothing to write back. The clearing write is reported through
// ignoreChangeCount rather than markOwnWrite, and no restoring write follows, so the count rises
// by two.
TEST_F(PasteboardInsertionServiceTest, EmptyPasteboardStaysEmptyAndItsClearingIsIgnored) {
    ASSERT_TRUE(desktop.items().empty());
    desktop.focus(field);
    const std::int64_t before = desktop.changeCount();
    startPaste("555 0100", field);
    runOut();

    EXPECT_EQ(result, PasteResult::pasted);
    EXPECT_TRUE(desktop.items().empty());
    EXPECT_EQ(desktop.string(), std::nullopt);
    const std::vector<MonitorCall> expected{
        {"mark", before + 1, "555 0100", before + 1, 0},
        {"ignore", before + 2, std::nullopt, before + 2, 1},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(desktop.changeCount(), before + 2);
}

// A shortcut that fails to post ends the paste inside startPaste itself. The restore happens at
// once, no timer remains, and the restored text is marked with zero shortcuts posted.
TEST_F(PasteboardInsertionServiceTest, ShortcutFailureRestoresAtOnceWithoutWaiting) {
    desktop.focus(field);
    desktop.copy(userContent);
    const std::int64_t before = desktop.changeCount();
    desktop.shortcutFails = true;
    startPaste("jane@example.com", field);

    // Finished without the clock moving; nothing left waiting.
    EXPECT_EQ(result, PasteResult::failed);
    EXPECT_EQ(desktop.scheduler().pendingCount(), 0u);
    EXPECT_EQ(desktop.items(), userContent);
    const std::vector<MonitorCall> expected{
        {"mark", before + 1, "jane@example.com", before + 1, 0},
        {"mark", before + 3, "Hello", before + 3, 0},
    };
    EXPECT_EQ(calls, expected);
    runOut();
    // Even after the clock has run, the field never received the value.
    EXPECT_EQ(field->text(), "");
}

// GNOME's bridge from XWayland's clipboard to the native one takes a moment: a key sent before
// it took the value would paste the user's content (or the form's previous value) instead.
TEST_F(PasteboardInsertionServiceTest, ABridgedClipboardIsPastedFromOnlyOnceItTookTheValue) {
    // The bridge delay means the pasteboard takes the value 0.05 s after it is written, and no key
    // may go out before then.
    desktop.fetchersUnknown = true; // nobody can tell who reads through the bridge
    desktop.bridgeDelay = 0.05;
    desktop.focus(field);
    desktop.copy(userContent);
    {
        // The session ends at the closing brace below, so its restore happens before the final
        // check.
        PasteboardInsertionService::Session session(service);
        std::optional<PasteResult> first;
        std::optional<PasteResult> second;
        scope->spawn<PasteResult>(session.paste("jane@example.com", field, 42),
                                  [&](PasteResult pasted) { first = pasted; });
        // 0.04 s is still inside the 0.05 s bridge delay.
        desktop.scheduler().advance(0.04);
        EXPECT_EQ(desktop.pasteShortcutsPosted, 0) << "no key before the bridge took the value";
        runOut();
        EXPECT_EQ(first, PasteResult::pasted);
        EXPECT_EQ(field->text(), "jane@example.com");

        // The next value of the same run waits again, or the first would be pasted twice.
        scope->spawn<PasteResult>(session.paste("Acme Tools", otherField, 42),
                                  [&](PasteResult pasted) { second = pasted; });
        runOut();
        EXPECT_EQ(second, PasteResult::pasted);
        EXPECT_EQ(otherField->text(), "Acme Tools");
    }
    EXPECT_EQ(desktop.items(), userContent);
}

// In each state other than granted, the paste fails before the clock moves, with no pasteboard
// write, no monitor call and no shortcut.
TEST_F(PasteboardInsertionServiceTest, AKeyboardTheDesktopHasNotAllowedLeavesTheClipboardAlone) {
    desktop.focus(field);
    desktop.copy(userContent);
    const std::int64_t before = desktop.changeCount();
    desktop.keyboardNeedsAccess = true;
    for (const KeyboardAccess access :
         {KeyboardAccess::notRequested, KeyboardAccess::requesting, KeyboardAccess::refused}) {
        result.reset();
        if (access == KeyboardAccess::requesting) {
            // Leaves a request outstanding so that access() reads requesting.
            desktop.requestAccess(std::nullopt);
        } else if (access == KeyboardAccess::refused) {
            desktop.keyboardAccessAnswer = KeyboardAccess::refused;
            // Lets the simulated prompt give its refused answer after its delay.
            desktop.scheduler().advance(desktop.keyboardAccessDelay);
        }
        ASSERT_EQ(desktop.access(), access);
        startPaste("jane@example.com", field);
        EXPECT_EQ(result, PasteResult::failed);
    }
    EXPECT_EQ(desktop.changeCount(), before) << "the user's content was never replaced";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(desktop.pasteShortcutsPosted, 0);
    EXPECT_EQ(field->text(), "");
}

// The paste fails when reading the control back does not show the value: an ignored keystroke and
// a whitespace-only value give failed, and a control that cannot be read gives notFocused. The
// user's items come back in every case.
TEST_F(PasteboardInsertionServiceTest, TargetThatDoesNotShowTheValueFailsButIsRestored) {
    struct Case {
        std::string name;
        std::string value;
        bool ignoresPaste;
        bool failReads;
        PasteResult expected;
    };
    const Case cases[] = {
        {"ignores the keystroke", "jane@example.com", true, false, PasteResult::failed},
        {"holds only white space", " \n\t", false, false, PasteResult::failed},
        {"cannot be read", "jane@example.com", false, true, PasteResult::notFocused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control for each case, so text from an earlier case cannot carry over.
        auto target = application.window()->add(sim::ElementSpec{.title = "Email"});
        desktop.focus(target);
        target->ignoresPaste = c.ignoresPaste;
        target->failReads = c.failReads;
        desktop.copy(userContent);
        result.reset();

        startPaste(c.value, target);
        runOut();

        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(desktop.items(), userContent);
    }
}

// The paste goes ahead and completes with the monitor gone, and no call is recorded.
TEST_F(PasteboardInsertionServiceTest, WithoutALiveMonitorNobodyIsToldAndThePasteStillWorks) {
    monitor.reset(); // the service held it weakly
    desktop.copy(userContent);
    startPaste("jane@example.com", field);
    runOut();

    EXPECT_EQ(result, PasteResult::pasted);
    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_TRUE(calls.empty());
}

// A service built without a monitor takes one later through setMonitor. The value is written while
// spawning because field already has focus, so that write is logged before the reset.
TEST_F(PasteboardInsertionServiceTest, MonitorSetLaterOrGoneDuringTheWait) {
    PasteboardInsertionService unmonitored{desktop, desktop, desktop, desktop, desktop.scheduler()};
    auto later = std::make_shared<RecordingMonitor>(desktop, calls);
    unmonitored.setMonitor(later);
    desktop.focus(field);
    desktop.copy(userContent);
    scope->spawn<PasteResult>(unmonitored.paste("first", field, 42),
                              [this](PasteResult pasted) { result = pasted; });
    // The monitor goes away while the paste waits: only the first write was announced.
    later.reset();
    runOut();

    EXPECT_EQ(result, PasteResult::pasted);
    EXPECT_EQ(desktop.items(), userContent);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().value, "first");
}

// holdsWrittenValue accepts the control's text when it differs from what was written only in case,
// spacing or mask punctuation. It refuses empty or whitespace-only text, different text, doubled
// text, and strings of punctuation alone that differ.
TEST(ValueReadBack, AControlHoldsTheWrittenValueUpToItsOwnFormatting) {
    struct Case {
        std::string read;
        std::string written;
        bool holds;
    };
    const Case cases[] = {
        {"jane@example.com", "jane@example.com", true},
        {"(555) 123-4567", "5551234567", true}, // an input mask
        {"SW1A 1AA", "sw1a 1aa", true},         // a field that upper-cases
        {" Jane  Doe ", "Jane Doe", true},
        {"", "jane@example.com", false}, // ignored the write
        {" \n", "jane@example.com", false},
        {"Meeting notes", "jane@example.com", false}, // the user's clipboard instead
        {"jane@example.comjane@example.com", "jane@example.com", false},
        {"--", "-", false}, // nothing to compare but punctuation, and not equal
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(holdsWrittenValue(c.read, c.written), c.holds);
    }
}

} // namespace
} // namespace penwright
