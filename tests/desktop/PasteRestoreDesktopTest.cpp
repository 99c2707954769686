// The X11 clipboard at the end of a paste whose target is slow to take the value: whether the
// user's content comes back rests on the clipboard's change count, which must count our own
// writes at once and another client's copy made during the wait.
#include "desktop/OtherClipboardClient.hpp"
#include "fill/PasteboardInsertionService.hpp"
#include "platform/TaskScope.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Pasteboard;

PasteboardItem textItem(std::string_view text) {
    return PasteboardItem{{{"text/plain;charset=utf-8", bytesOf(text)},
                           {"text/html", bytesOf("<p>" + std::string(text) + "</p>")}}};
}

// The clipboard is the real X11 one; the target is a stand-in control whose application never
// gets to the key, so the value waits on the clipboard as long as a paste ever waits.
class PasteRestoreDesktop : public ClipboardDesktopTest {
protected:
    void SetUp() override {
        ClipboardDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ourPasteboard = std::make_unique<X11Pasteboard>(*x11);
        standIns = std::make_unique<sim::SimDesktop>();
        auto& busy = standIns->addApplication({42, "Busy Form", "com.example.busy"});
        field = busy.window()->add(sim::ElementSpec{.title = "Email"});
        standIns->focus(field);
        service = std::make_unique<PasteboardInsertionService>(*ourPasteboard, *standIns, *standIns,
                                                               *standIns, *scheduler);
    }
    void TearDown() override {
        service.reset();
        ClipboardDesktopTest::TearDown();
    }

    std::vector<PasteboardItem> whatOthersSee() {
        std::vector<PasteboardItem> items;
        inOther([&](X11Pasteboard& theirs) { items = theirs.items(); });
        return items;
    }

    std::shared_ptr<sim::SimElement> field;
    std::unique_ptr<PasteboardInsertionService> service;
};

TEST_F(PasteRestoreDesktop, TheUsersNewestContentIsWhatStaysOnTheClipboard) {
    enum class During { nothing, anotherClientCopies, penwrightQuits };
    struct Case {
        const char* name;
        During during;
        const char* expected; // what others find on the clipboard at the end
        bool weOwnIt;
    };
    const Case cases[] = {
        {"nothing else happens", During::nothing, "Meeting notes", true},
        {"another client copies", During::anotherClientCopies, "Newer notes", false},
        {"Penwright quits", During::penwrightQuits, "Meeting notes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inOther([](X11Pasteboard& theirs) {
            ASSERT_TRUE(theirs.writeItems({textItem("Meeting notes")}));
        });
        ASSERT_TRUE(runUntil([&] { return !ourPasteboard->ownsClipboard(); }));

        std::optional<PasteResult> result;
        TaskScope scope;
        scope.spawn<PasteResult>(service->paste("jane.doe@example.com", field, 42),
                                 [&](PasteResult pasted) { result = pasted; });
        ASSERT_TRUE(runUntil([&] { return standIns->pasteShortcutsPosted > 0; }));
        standIns->pasteShortcutsPosted = 0;
        ASSERT_TRUE(ourPasteboard->ownsClipboard());

        switch (c.during) {
        case During::nothing:
            break;
        case During::anotherClientCopies:
            inOther([](X11Pasteboard& theirs) {
                // The loss of the clipboard to our paste is taken in first: an X11Pasteboard
                // handling that stale SelectionClear after writing would drop its new content.
                (void)theirs.changeCount();
                ASSERT_TRUE(theirs.writeItems({textItem("Newer notes")}));
            });
            break;
        case During::penwrightQuits:
            // What the hand-over to a clipboard manager would serve from here on.
            service->endPendingPaste();
            EXPECT_EQ(whatOthersSee(), std::vector<PasteboardItem>{textItem("Meeting notes")});
            break;
        }
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }, 30));
        EXPECT_EQ(result, PasteResult::failed);
        EXPECT_EQ(whatOthersSee(), std::vector<PasteboardItem>{textItem(c.expected)});
        EXPECT_EQ(ourPasteboard->ownsClipboard(), c.weOwnIt);
    }
}

} // namespace
} // namespace penwright::desktop_test
