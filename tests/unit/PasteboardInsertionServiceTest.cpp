#include "fill/PasteboardInsertionService.hpp"

#include "platform/TaskScope.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

const std::string plain(pasteboard_type::plainText);
const std::string rich(pasteboard_type::richText);

// What the monitor was told, and the desktop's state at that moment.
struct MonitorCall {
    std::string kind; // "mark" or "ignore"
    std::optional<std::int64_t> changeCount;
    std::optional<std::string> value;
    std::int64_t pasteboardCountAtCall = 0;
    int shortcutsPostedAtCall = 0;

    friend bool operator==(const MonitorCall&, const MonitorCall&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MonitorCall& call) {
        return out << call.kind << "(" << call.changeCount.value_or(-1) << ", "
                   << (call.value ? "text" : "none") << ") at count " << call.pasteboardCountAtCall
                   << " after " << call.shortcutsPostedAtCall << " shortcuts";
    }
};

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
    sim::SimDesktop& desktop_;
    std::vector<MonitorCall>& calls_;
};

class PasteboardInsertionServiceTest : public ::testing::Test {
protected:
    PasteboardInsertionServiceTest() {
        desktop.focus(otherField);
        desktop.scheduler().runDue();
    }

    void startPaste(std::string value, std::shared_ptr<sim::SimElement> target) {
        scope.spawn<bool>(service.paste(std::move(value), std::move(target)),
                          [this](bool pasted) { result = pasted; });
    }

    // The user's content: rich and plain text, then an image with a caption.
    const std::vector<PasteboardItem> userContent{
        PasteboardItem{{{rich, bytes("{\\rtf1 Hello}")}, {plain, bytes("Hello")}}},
        PasteboardItem{{{"image/png", {0x89, 0x50, 0x4E, 0x47}}, {plain, bytes("caption")}}},
    };

    sim::SimDesktop desktop;
    std::vector<MonitorCall> calls;
    std::shared_ptr<RecordingMonitor> monitor = std::make_shared<RecordingMonitor>(desktop, calls);
    PasteboardInsertionService service{desktop, desktop, desktop, desktop.scheduler(), monitor};
    sim::SimApplication& application =
        desktop.addApplication(RunningApplication{42, "Forms", "com.example.forms"});
    std::shared_ptr<sim::SimElement> field =
        application.window()->add(sim::ElementSpec{.title = "Email"});
    std::shared_ptr<sim::SimElement> otherField =
        application.window()->add(sim::ElementSpec{.title = "Notes"});
    std::optional<bool> result;
    TaskScope scope; // last: pending pastes die before the desktop
};

TEST_F(PasteboardInsertionServiceTest, PastesIntoTheTargetAndPutsEveryItemBack) {
    desktop.copy(userContent);
    const std::int64_t before = desktop.changeCount();
    startPaste("jane@example.com", field);

    desktop.scheduler().advance(0.1);
    EXPECT_EQ(desktop.string(), "jane@example.com");
    EXPECT_EQ(field->text(), "jane@example.com");
    EXPECT_FALSE(result);

    desktop.scheduler().advance(0.08);
    EXPECT_EQ(result, true);
    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_EQ(desktop.focusedElement(), field);
    EXPECT_EQ(otherField->text(), "");
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
    // The value is marked before the keystroke, the restored text right after it is written,
    // each with the change count its write produced.
    const std::vector<MonitorCall> expected{
        {"mark", before + 2, "jane@example.com", before + 2, 0},
        {"mark", before + 4, "Hello", before + 4, 1},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(desktop.changeCount(), before + 4);
    EXPECT_EQ(scope.pendingCount(), 0u);
}

TEST_F(PasteboardInsertionServiceTest, ReadsTheTargetExactlyWhenTheWaitEnds) {
    struct Case {
        double applicationLatency;
        bool pasted;
    };
    // The keystroke handled just inside the wait counts; handled just after it, it does not.
    for (const Case c : {Case{0.179, true}, Case{0.181, false}}) {
        SCOPED_TRACE(c.applicationLatency);
        field->attributes.value.reset();
        result.reset();
        desktop.pasteLatency = c.applicationLatency;
        startPaste("jane@example.com", field);

        desktop.scheduler().advance(0.179);
        EXPECT_FALSE(result);
        EXPECT_EQ(scope.pendingCount(), 1u);
        desktop.scheduler().advance(0.001);
        EXPECT_EQ(result, c.pasted);
        desktop.scheduler().advance(0.01);
    }
}

TEST_F(PasteboardInsertionServiceTest, EmptyPasteboardStaysEmptyAndItsClearingIsIgnored) {
    ASSERT_TRUE(desktop.items().empty());
    const std::int64_t before = desktop.changeCount();
    startPaste("555 0100", field);
    desktop.scheduler().advance(PasteboardInsertionService::pasteWaitSeconds);

    EXPECT_EQ(result, true);
    EXPECT_TRUE(desktop.items().empty());
    EXPECT_EQ(desktop.string(), std::nullopt);
    const std::vector<MonitorCall> expected{
        {"mark", before + 2, "555 0100", before + 2, 0},
        {"ignore", before + 3, std::nullopt, before + 3, 1},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(desktop.changeCount(), before + 3);
}

TEST_F(PasteboardInsertionServiceTest, ShortcutFailureRestoresAtOnceWithoutWaiting) {
    desktop.copy(userContent);
    const std::int64_t before = desktop.changeCount();
    desktop.shortcutFails = true;
    startPaste("jane@example.com", field);

    // Finished without the clock moving; nothing left waiting.
    EXPECT_EQ(result, false);
    EXPECT_EQ(desktop.scheduler().pendingCount(), 0u);
    EXPECT_EQ(desktop.items(), userContent);
    const std::vector<MonitorCall> expected{
        {"mark", before + 2, "jane@example.com", before + 2, 0},
        {"mark", before + 4, "Hello", before + 4, 0},
    };
    EXPECT_EQ(calls, expected);
    desktop.scheduler().advance(1);
    EXPECT_EQ(field->text(), "");
}

TEST_F(PasteboardInsertionServiceTest, TargetThatStaysBlankReportsFalseButIsRestored) {
    struct Case {
        std::string name;
        std::string value;
        bool ignoresPaste;
        bool failReads;
    };
    const Case cases[] = {
        {"ignores the keystroke", "jane@example.com", true, false},
        {"holds only white space", " \n\t", false, false},
        {"cannot be read", "jane@example.com", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = application.window()->add(sim::ElementSpec{.title = "Email"});
        target->ignoresPaste = c.ignoresPaste;
        target->failReads = c.failReads;
        desktop.copy(userContent);
        const std::int64_t before = desktop.changeCount();
        const int shortcutsBefore = desktop.pasteShortcutsPosted;
        calls.clear();
        result.reset();

        startPaste(c.value, target);
        desktop.scheduler().advance(PasteboardInsertionService::pasteWaitSeconds);

        EXPECT_EQ(result, false);
        EXPECT_EQ(desktop.items(), userContent);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls.back(),
                  (MonitorCall{"mark", before + 4, "Hello", before + 4, shortcutsBefore + 1}));
    }
}

TEST_F(PasteboardInsertionServiceTest, WithoutALiveMonitorNobodyIsToldAndThePasteStillWorks) {
    monitor.reset(); // the service held it weakly
    desktop.copy(userContent);
    startPaste("jane@example.com", field);
    desktop.scheduler().advance(PasteboardInsertionService::pasteWaitSeconds);

    EXPECT_EQ(result, true);
    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PasteboardInsertionServiceTest, MonitorSetLaterOrGoneDuringTheWait) {
    PasteboardInsertionService unmonitored{desktop, desktop, desktop, desktop.scheduler()};
    auto later = std::make_shared<RecordingMonitor>(desktop, calls);
    unmonitored.setMonitor(later);
    desktop.copy(userContent);
    scope.spawn<bool>(unmonitored.paste("first", field), [this](bool ok) { result = ok; });
    // The monitor goes away while the paste waits: only the first write was announced.
    later.reset();
    desktop.scheduler().advance(PasteboardInsertionService::pasteWaitSeconds);

    EXPECT_EQ(result, true);
    EXPECT_EQ(desktop.items(), userContent);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().value, "first");
}

} // namespace
} // namespace penwright
