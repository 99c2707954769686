/*
 * Unit tests for ClipboardMonitor, driven by a simulated desktop whose virtual scheduler runs
 * polls only when a test advances time. The fixture routes the monitor's onEntry and onCandidate
 * callbacks into vectors that each test inspects afterwards. The tests cover what a capture
 * records (source application, rich text, typed candidates), what is skipped (content present at
 * construction, blank or textless copies, own writes, concealed or unreadable marks) and how
 * start, stop and pollNow behave. FailingReadsPasteboard and RacingPasteboard wrap the simulated
 * pasteboard to fail chosen reads or to change the content in the middle of a poll.
 */
#include "clipboard/ClipboardMonitor.hpp"

#include "platform/sim/SimDesktop.hpp"
#include "support/ForwardingPasteboard.hpp"
#include "support/RacingPasteboard.hpp"

#include <gtest/gtest.h>
#include <map>

namespace penwright {
namespace {

class ClipboardMonitorTest : public testing::Test {
protected:
    // Only the callbacks are installed here; the monitor is not started, so each test decides
    // whether it polls on ticks via start() or reads directly via pollNow().
    ClipboardMonitorTest() {
        monitor.onEntry = [this](const ClipboardEntry& entry) { entries.push_back(entry); };
        monitor.onCandidate = [this](const ClipboardCandidate& c) { candidates.push_back(c); };
    }

    // Advances virtual time by exactly the 0.35 s poll interval given to the monitor, so one due
    // poll runs per call.
    void tick() { desktop.scheduler().advance(0.35); }
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& entry : entries) {
            result.push_back(entry.originalText);
        }
        return result;
    }

    sim::SimDesktop desktop;
    // The application is registered but becomes frontmost only where a test calls
    // desktop.activate, which CopyWithoutFrontmostApplicationHasNoSource relies on. desktop is
    // declared before mail and monitor, so both bind to an already constructed desktop.
    sim::SimApplication& mail = desktop.addApplication({77, "Mail", "org.example.mail"});
    // The same desktop fills both collaborator slots; other tests replace only the first argument
    // with a wrapping pasteboard and keep the desktop as the second.
    ClipboardMonitor monitor{desktop, desktop, desktop.scheduler(), 0.35};
    std::vector<ClipboardEntry> entries;
    std::vector<ClipboardCandidate> candidates;
};

TEST_F(ClipboardMonitorTest, ContentPresentAtConstructionIsNeverCaptured) {
    desktop.copyText("before");
    // Constructed after the copy, so the change count it starts from already includes "before"; 2
    // s of polls then find nothing new.
    ClipboardMonitor late{desktop, desktop, desktop.scheduler(), 0.35};
    std::vector<std::string> seen;
    late.onEntry = [&](const ClipboardEntry& e) { seen.push_back(e.originalText); };
    late.start();
    desktop.scheduler().advance(2);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ClipboardMonitorTest, EveryCopyIsCapturedWithItsSourceAndTypedCandidates) {
    monitor.start();
    desktop.activate(mail);
    desktop.copy(
        {PasteboardItem{{{std::string(pasteboard_type::plainText), {'j', '@', 'x', '.', 'i', 'o'}},
                         {std::string(pasteboard_type::richText), {'{', '}'}}}}});
    tick();
    desktop.copyText("j@x.io");
    tick();
    // Each copy bumps the change count, so identical text copied twice yields two entries.
    ASSERT_EQ(entries.size(), 2u) << "the same text twice is two copies";
    EXPECT_EQ(entries[0].sourceApplicationName, "Mail");
    EXPECT_EQ(entries[0].sourceBundleIdentifier, "org.example.mail");
    EXPECT_EQ(entries[0].richText, (std::vector<std::uint8_t>{'{', '}'}));
    // The second copy carries plain text only, so its richText is an empty optional.
    EXPECT_FALSE(entries[1].richText);
    ASSERT_EQ(candidates.size(), 2u);
    // The plain-text bytes of the first copy form an e-mail address, so its candidate is typed
    // email and shares its entry's timestamp.
    EXPECT_EQ(candidates[0].fieldType, FieldType::email);
    EXPECT_EQ(candidates[0].createdAt, entries[0].createdAt);
}

TEST_F(ClipboardMonitorTest, BlankOrTextlessCopiesAreSkippedOnce) {
    monitor.start();
    desktop.copyText(" \n\t ");
    tick();
    desktop.copy({PasteboardItem{{{"image/png", {1, 2, 3}}}}});
    tick();
    EXPECT_TRUE(entries.empty());
    // Skipped copies still advance lastChangeCount to the pasteboard's, so they are not read again
    // on later ticks.
    EXPECT_EQ(monitor.lastChangeCount(), desktop.changeCount());
}

TEST_F(ClipboardMonitorTest, OwnChangeCountIsSkippedButItsFingerprintSurvives) {
    monitor.start();
    desktop.setString("pasted value");
    monitor.markOwnWrite(desktop.changeCount(), "pasted value");
    tick();
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(monitor.ignoredFingerprints().size(), 1u);

    // The change count of the own write is skipped, but its text fingerprint stays live; this copy
    // differs only in spacing and still matches, which consumes the fingerprint, so the exact copy
    // that follows is captured.
    desktop.copyText("pasted   value"); // the user copies the same text, differently spaced
    tick();
    EXPECT_TRUE(entries.empty()) << "recognised by content within 3 s";
    desktop.copyText("pasted value");
    tick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"pasted value"})) << "consumed once";
}

TEST_F(ClipboardMonitorTest, MarkedTextCountsAsOwnForThreeSecondsOnly) {
    monitor.start();
    // With no change count, only the text fingerprint marks the write as own.
    monitor.markOwnWrite(std::nullopt, "Hello");
    desktop.scheduler().advance(2.9);
    desktop.copyText("Hello");
    monitor.pollNow();
    EXPECT_TRUE(entries.empty());

    monitor.markOwnWrite(std::nullopt, "Again");
    // At exactly 3.0 s the mark has expired, so the window excludes its end while 2.9 s above fell
    // inside it.
    desktop.scheduler().advance(3.0);
    desktop.copyText("Again");
    monitor.pollNow();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Again"}));
    EXPECT_TRUE(monitor.ignoredFingerprints().empty()) << "expired entries are purged";
}

// Setting the wall clock neither ends the wait early (forward) nor stretches it (back).
TEST_F(ClipboardMonitorTest, OwnTextExpiryFollowsElapsedTimeNotTheWallClock) {
    // wallClockJump moves only the wall clock and elapsed moves the scheduler's running time; e.g.
    // +3600 then 1 s is still inside the 3 s window, while -3600 then 4 s is past it.
    struct Case {
        const char* name;
        double wallClockJump;
        double elapsed;
        bool recognisedAsOwn;
    };
    const Case cases[] = {
        {"clock set an hour forward, 1 s later", 3600, 1.0, true},
        {"clock set an hour back, 4 s later", -3600, 4.0, false},
        {"clock untouched, 4 s later", 0, 4.0, false},
    };
    monitor.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entries.clear();
        // Each case marks its own name as the text, so a fingerprint left by an earlier case
        // cannot match a later copy.
        monitor.markOwnWrite(std::nullopt, c.name);
        desktop.scheduler().setWallClockBy(c.wallClockJump);
        desktop.scheduler().advance(c.elapsed);
        desktop.copyText(c.name);
        monitor.pollNow();
        EXPECT_EQ(entries.empty(), c.recognisedAsOwn);
    }
}

// The pasteboard changes between the two change-count reads of one poll.
TEST_F(ClipboardMonitorTest, ChangeDuringTheReadWaitsForTheNextTick) {
    test_support::RacingPasteboard racing(desktop);
    ClipboardMonitor racy{racing, desktop, desktop.scheduler(), 0.35};
    std::vector<std::string> seen;
    racy.onEntry = [&](const ClipboardEntry& e) { seen.push_back(e.originalText); };
    desktop.copyText("older");
    // The change count moves between this poll's reads, so what it read is dropped; the second
    // poll reads the settled "newer" content.
    racy.pollNow();
    EXPECT_TRUE(seen.empty());
    racy.pollNow();
    EXPECT_EQ(seen, (std::vector<std::string>{"newer"}));
}

TEST_F(ClipboardMonitorTest, PasswordManagerSecretsAreNeverCaptured) {
    monitor.start();
    // The hint value rides in the same item as the plain text, so the whole copy is dropped; the
    // same text copied without the hint is captured.
    desktop.copy({PasteboardItem{
        {{std::string(pasteboard_type::plainText), {'h', 'u', 'n', 't', 'e', 'r', '2'}},
         {std::string(pasteboard_type::passwordManagerHint), {'s', 'e', 'c', 'r', 'e', 't'}}}}});
    tick();
    EXPECT_TRUE(entries.empty());
    desktop.copyText("hunter2");
    tick();
    EXPECT_EQ(entries.size(), 1u);
}

// The simulated pasteboard with an owner that fails some reads: of the list of types, or of
// certain types, unanswered (as a busy owner) or refused.
class FailingReadsPasteboard final : public test_support::ForwardingPasteboard {
public:
    explicit FailingReadsPasteboard(sim::SimDesktop& inner) : ForwardingPasteboard(inner) {}

    enum class Fault { none, unanswered, refused };
    Fault typesFault = Fault::none;
    std::map<std::string, Fault, std::less<>> dataFaults;

    std::vector<std::string> types() override {
        // refused and unanswered both return nothing; they differ only in this flag, which the
        // monitor reads through lastReadUnanswered().
        unanswered_ = typesFault == Fault::unanswered;
        return typesFault == Fault::none ? inner_.types() : std::vector<std::string>{};
    }
    std::optional<std::string> string() override {
        // Plain-text reads never fail here, so every case has text available and only the marks
        // decide the outcome.
        unanswered_ = false;
        return inner_.string();
    }
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) override {
        // The transparent std::less<> comparator lets find take the string_view without building a
        // std::string.
        const auto fault = dataFaults.find(type);
        unanswered_ = fault != dataFaults.end() && fault->second == Fault::unanswered;
        return fault == dataFaults.end() ? inner_.data(type) : std::nullopt;
    }
    bool lastReadUnanswered() override { return unanswered_; }

private:
    bool unanswered_ = false;
};

// A copy marked as concealed never enters the history, and neither does one whose mark cannot
// be read: a hint that is unreadable, garbled or empty, or a list of types that cannot be read,
// counts as secret.
TEST_F(ClipboardMonitorTest, ConcealedCopiesAndUnreadableMarksAreNeverCaptured) {
    using Fault = FailingReadsPasteboard::Fault;
    const std::string hint(pasteboard_type::passwordManagerHint);
    const auto bytes = [](std::string_view text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    // The last four cases show that when the owner lists no types the monitor still asks for the
    // hint directly, and captures only when that read is answered and yields no hint.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> marks;
        Fault typesFault;
        std::map<std::string, Fault, std::less<>> dataFaults;
        bool captured;
    } cases[] = {
        {"no mark", {}, Fault::none, {}, true},
        {"hint", {{hint, bytes("secret")}}, Fault::none, {}, false},
        {"hint in capitals, with a line break",
         {{hint, bytes("Secret\n")}},
         Fault::none,
         {},
         false},
        {"empty hint", {{hint, {}}}, Fault::none, {}, false},
        {"hint not UTF-8", {{hint, {0xFF, 0xFE}}}, Fault::none, {}, false},
        {"hint with a zero byte",
         {{hint, bytes(std::string_view("secret\0x", 8))}},
         Fault::none,
         {},
         false},
        {"hint naming something else", {{hint, bytes("public")}}, Fault::none, {}, true},
        {"hint unanswered",
         {{hint, bytes("secret")}},
         Fault::none,
         {{hint, Fault::unanswered}},
         false},
        {"hint refused", {{hint, bytes("secret")}}, Fault::none, {{hint, Fault::refused}}, false},
        {"types unanswered", {}, Fault::unanswered, {}, false},
        {"concealed type", {{"org.nspasteboard.ConcealedType", {}}}, Fault::none, {}, false},
        {"owner lists nothing but serves the hint",
         {{hint, bytes("secret")}},
         Fault::refused,
         {},
         false},
        {"owner lists nothing, hint unanswered",
         {{hint, bytes("secret")}},
         Fault::refused,
         {{hint, Fault::unanswered}},
         false},
        {"owner lists nothing and has no hint", {}, Fault::refused, {}, true},
    };
    FailingReadsPasteboard failing(desktop);
    // One monitor serves every case; each case copies a fresh item, so the change count moves and
    // pollNow reads it.
    ClipboardMonitor watching{failing, desktop, desktop.scheduler(), 0.35};
    std::vector<std::string> seen;
    watching.onEntry = [&](const ClipboardEntry& e) { seen.push_back(e.originalText); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        failing.typesFault = c.typesFault;
        failing.dataFaults = c.dataFaults;
        PasteboardItem item{{{std::string(pasteboard_type::plainText), bytes("hunter2")}}};
        // Every item holds the same plain text plus the case's marks as extra types.
        item.data.insert(item.data.end(), c.marks.begin(), c.marks.end());
        desktop.copy({item});
        watching.pollNow();
        EXPECT_EQ(seen.size(), c.captured ? 1u : 0u);
    }
}

TEST_F(ClipboardMonitorTest, StopEndsPollingAndStartIsIdempotent) {
    monitor.start();
    monitor.start();
    // The second start adds no timer: one poll stays scheduled.
    EXPECT_EQ(desktop.scheduler().pendingCount(), 1u);
    monitor.stop();
    desktop.copyText("after stop");
    desktop.scheduler().advance(5);
    EXPECT_TRUE(entries.empty());
    // Starting again polls at once, so the copy made while stopped is captured without advancing
    // time.
    monitor.start(); // polls at once
    EXPECT_EQ(texts(), (std::vector<std::string>{"after stop"}));
}

TEST_F(ClipboardMonitorTest, ProcessRunsTheSameTestWithoutCallbacks) {
    const std::int64_t next = desktop.changeCount() + 1;
    // process takes a change count and text and classifies them without firing callbacks;
    // repeating the same count returns nothing, and text with no recognised value gives no
    // candidate.
    const auto candidate = monitor.process(next, "Order #A12-345");
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->fieldType, FieldType::orderNumber);
    EXPECT_FALSE(monitor.process(next, "Order #A12-345")) << "same change count";
    EXPECT_FALSE(monitor.process(next + 1, "just some words here"));
    EXPECT_TRUE(entries.empty());
}

TEST_F(ClipboardMonitorTest, CopyWithoutFrontmostApplicationHasNoSource) {
    monitor.start();
    desktop.copyText("hello there");
    tick();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].sourceApplicationName);
    EXPECT_FALSE(entries[0].sourceBundleIdentifier);
}

} // namespace
} // namespace penwright
