#include "clipboard/ClipboardMonitor.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/RacingPasteboard.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright {
namespace {

// The monitor reads when the pasteboard reports a change, not only on its poll tick.
class ClipboardMonitorChangeReportTest : public testing::Test {
protected:
    static constexpr double pollInterval = 0.35;

    ClipboardMonitorChangeReportTest() { renewMonitor(); }

    // A new monitor: whatever the pasteboard holds now is never captured.
    void renewMonitor() {
        monitor =
            std::make_unique<ClipboardMonitor>(desktop, desktop, desktop.scheduler(), pollInterval);
        monitor->onEntry = [this](const ClipboardEntry& entry) {
            texts.push_back(entry.originalText);
        };
    }

    sim::VirtualScheduler& scheduler() { return desktop.scheduler(); }

    sim::SimDesktop desktop;
    std::unique_ptr<ClipboardMonitor> monitor;
    std::vector<std::string> texts;
};

TEST_F(ClipboardMonitorChangeReportTest, ACopyIsCapturedAtOnceNotOnTheNextTick) {
    monitor->start();
    scheduler().advance(0.1); // well inside a poll interval
    desktop.copyText("first copy");
    scheduler().runDue();
    EXPECT_EQ(texts, (std::vector<std::string>{"first copy"}));
    scheduler().advance(0.1);
    desktop.copyText("second copy");
    scheduler().runDue();
    EXPECT_EQ(texts, (std::vector<std::string>{"first copy", "second copy"}));
}

TEST_F(ClipboardMonitorChangeReportTest, TheContentIsReadOncePerChangeAndNeverWhileNothingChanged) {
    desktop.copyText("there before");
    renewMonitor();
    monitor->start();
    scheduler().advance(10);
    EXPECT_EQ(desktop.pasteboardTextReads, 0) << "ticks with an unchanged counter read nothing";
    desktop.copyText("one copy");
    scheduler().advance(10);
    EXPECT_EQ(desktop.pasteboardTextReads, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"one copy"}));
}

// Ticks look only at what was already reported: on a display server each asking of the counter
// is a round trip, three a second on an idle desktop. A report lost on the way is still caught
// by the next tick.
TEST_F(ClipboardMonitorChangeReportTest,
       TicksAskTheServerNothingYetCatchAChangeWhoseReportWasLost) {
    monitor->start();
    const int asksAtStart = desktop.pasteboardCountAsks;
    scheduler().advance(60);
    EXPECT_EQ(desktop.pasteboardCountAsks, asksAtStart) << "an idle minute asked nothing";

    desktop.reportsPasteboardChanges = false;
    desktop.copyText("copy without a report");
    scheduler().runDue();
    EXPECT_TRUE(texts.empty()) << "nothing wakes a read before the tick";
    scheduler().advance(ClipboardMonitor::reportedChangesTickSeconds);
    EXPECT_EQ(texts, (std::vector<std::string>{"copy without a report"}));

    desktop.reportsPasteboardChanges = true;
    desktop.copyText("reported copy");
    scheduler().advance(ClipboardMonitor::minReadGapSeconds); // the gap after the tick's read
    EXPECT_EQ(texts, (std::vector<std::string>{"copy without a report", "reported copy"}));
    const int asksAfterCopies = desktop.pasteboardCountAsks;
    scheduler().advance(60);
    EXPECT_EQ(desktop.pasteboardCountAsks, asksAfterCopies);
}

// An owner too busy to answer in time has not copied nothing: its copy is read again on the
// next tick, and captured once it answers.
TEST_F(ClipboardMonitorChangeReportTest, ACopyWhoseOwnerDidNotAnswerIsReadAgainOnTheNextTick) {
    monitor->start();
    desktop.pasteboardUnansweredReads = 2;
    desktop.copyText("a busy owner's copy");
    scheduler().runDue();
    EXPECT_TRUE(texts.empty());
    scheduler().advance(ClipboardMonitor::reportedChangesTickSeconds);
    EXPECT_TRUE(texts.empty()) << "the owner left the second read unanswered too";
    scheduler().advance(ClipboardMonitor::reportedChangesTickSeconds);
    EXPECT_EQ(texts, (std::vector<std::string>{"a busy owner's copy"}));
    const int reads = desktop.pasteboardTextReads;
    scheduler().advance(60);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(desktop.pasteboardTextReads, reads) << "read again once captured";
}

// Copies at a given pace: every one is captured when they come far enough apart; a faster
// client is read at a bounded rate, always ending on its newest copy.
TEST_F(ClipboardMonitorChangeReportTest, CopiesAtAnyPaceAreReadAtABoundedRateEndingOnTheNewest) {
    struct Case {
        const char* name;
        int copies;
        double spacing;
        bool everyCopyCaptured;
        int maxReads;
    };
    const Case cases[] = {
        {"a burst in one instant", 50, 0.0, false, 1},
        {"every 20 ms", 200, 0.020, true, 200},
        {"every 10 ms", 100, 0.010, true, 100},
        {"1,000 a second for 2 s", 2000, 0.001, false, 2 * 100 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimDesktop paced;
        ClipboardMonitor watcher{paced, paced, paced.scheduler(), pollInterval};
        std::vector<std::string> seen;
        watcher.onEntry = [&](const ClipboardEntry& e) { seen.push_back(e.originalText); };
        watcher.start();
        for (int i = 0; i < c.copies; ++i) {
            paced.copyText("copy number " + std::to_string(i));
            if (c.spacing > 0) { // else the loop does not run between the copies
                paced.scheduler().advance(c.spacing);
            }
        }
        paced.scheduler().advance(1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "copy number " + std::to_string(c.copies - 1));
        EXPECT_EQ(seen.size() == static_cast<std::size_t>(c.copies), c.everyCopyCaptured);
        EXPECT_LE(paced.pasteboardTextReads, c.maxReads);
        EXPECT_EQ(paced.pasteboardTextReads, static_cast<int>(seen.size()))
            << "each read is of a change not yet seen";
    }
}

TEST_F(ClipboardMonitorChangeReportTest, OwnWritesAreReportedButNotCaptured) {
    monitor->start();
    desktop.setString("pasted value");
    monitor->markOwnWrite(desktop.changeCount(), "pasted value");
    scheduler().runDue();
    desktop.writeItems({});
    monitor->ignoreChangeCount(desktop.changeCount());
    scheduler().advance(1);
    EXPECT_TRUE(texts.empty());
    desktop.copyText("the user's copy");
    scheduler().runDue();
    EXPECT_EQ(texts, (std::vector<std::string>{"the user's copy"}));
}

TEST_F(ClipboardMonitorChangeReportTest, StopEndsReportsAndCancelsAPendingRead) {
    monitor->start();
    EXPECT_EQ(desktop.pasteboardObserverCount(), 1u);
    desktop.copyText("copied before stop");
    monitor->stop(); // the read it asked for has not run yet
    EXPECT_EQ(desktop.pasteboardObserverCount(), 0u);
    desktop.copyText("copied after stop");
    scheduler().advance(5);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(desktop.pasteboardTextReads, 0);

    monitor->start();
    desktop.copyText("pending at destruction");
    monitor.reset();
    EXPECT_EQ(desktop.pasteboardObserverCount(), 0u);
    scheduler().advance(5); // nothing may reach the destroyed monitor
    EXPECT_EQ(scheduler().pendingCount(), 0u);
}

// A copy that lands while the monitor reads: where the platform cannot order its answer
// against the change, the answer is dropped and the newer copy read after the gap, not a poll
// interval later; where it can and the answer came first, both copies are kept.
TEST_F(ClipboardMonitorChangeReportTest, AChangeDuringAReadIsSettledByTheAnswersOrder) {
    struct Case {
        const char* name;
        bool ordersAnswers;
        std::vector<std::string> atOnce;
        std::vector<std::string> afterTheGap;
    };
    const Case cases[] = {
        {"answers not ordered", false, {}, {"newer"}},
        {"answer before the change", true, {"older"}, {"older", "newer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimDesktop racingDesktop;
        test_support::RacingPasteboard racing(racingDesktop, c.ordersAnswers);
        ClipboardMonitor racy{racing, racingDesktop, racingDesktop.scheduler(), pollInterval};
        std::vector<std::string> seen;
        racy.onEntry = [&](const ClipboardEntry& e) { seen.push_back(e.originalText); };
        racy.start();
        racingDesktop.copyText("older");
        racingDesktop.scheduler().runDue();
        EXPECT_EQ(seen, c.atOnce);
        racingDesktop.scheduler().advance(ClipboardMonitor::minReadGapSeconds);
        EXPECT_EQ(seen, c.afterTheGap);
    }
}

} // namespace
} // namespace penwright
