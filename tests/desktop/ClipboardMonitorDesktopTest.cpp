#include "clipboard/ClipboardMonitor.hpp"
#include "desktop/OtherClipboardClient.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "support/Printers.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <initializer_list>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Pasteboard;

// The clipboard monitor on the real X11 clipboard, fed by copies made in another client or in
// a form application, with the form in front.
class ClipboardMonitorDesktop : public ClipboardDesktopTest {
protected:
    void SetUp() override {
        ClipboardDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ourPasteboard = std::make_unique<X11Pasteboard>(*x11);
    }
    void TearDown() override {
        monitor.reset();
        ourPasteboard.reset();
        app.reset();
        ClipboardDesktopTest::TearDown();
    }

    void startMonitor(double pollInterval = 0.35) {
        monitor = std::make_unique<ClipboardMonitor>(*ourPasteboard, *workspace, *scheduler,
                                                     pollInterval);
        monitor->onEntry = [this](const ClipboardEntry& entry) { entries.push_back(entry); };
        monitor->start();
    }
    void frontForm(Toolkit toolkit) {
        app = launch(toolkit);
        focusWindow(*app);
    }
    // Waits for `count` entries, then a while longer to see that no more arrive.
    void expectEntries(std::size_t count) {
        EXPECT_TRUE(runUntil([&] { return entries.size() >= count; }));
        runFor(0.8);
        EXPECT_EQ(entries.size(), count);
    }
    // Presses each chord (key names, modifiers first) on the focused window.
    void typeChords(std::initializer_list<std::initializer_list<const char*>> chords) {
        Display* display = x11->display();
        for (const auto& chord : chords) {
            std::vector<unsigned int> codes;
            for (const char* key : chord) {
                codes.push_back(XKeysymToKeycode(display, XStringToKeysym(key)));
                XTestFakeKeyEvent(display, codes.back(), True, CurrentTime);
            }
            for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
                XTestFakeKeyEvent(display, *it, False, CurrentTime);
            }
            XSync(display, False);
            runFor(0.1);
        }
    }

    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<FormApp> app;
    std::vector<ClipboardEntry> entries;
};

TEST_F(ClipboardMonitorDesktop, CapturesEachNewCopyOnceWithRichTextAndTheFrontApplication) {
    frontForm(Toolkit::qt);
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("there before")); });
    ASSERT_TRUE(runUntil([&] { return ourPasteboard->string() == "there before"; }));
    startMonitor();
    // What was on the clipboard before the monitor started is not a new copy.
    expectEntries(0);

    const auto rtf = bytesOf("{\\rtf1 Jane Doe}");
    inOther([&](X11Pasteboard& theirs) {
        ASSERT_TRUE(theirs.writeItems(
            {PasteboardItem{{{"text/plain;charset=utf-8", bytesOf("Jane Doe\njane@example.com")},
                             {"text/rtf", rtf}}}}));
    });
    expectEntries(1);
    ASSERT_EQ(entries.size(), 1u);
    const auto front = workspace->frontmostApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(entries[0].originalText, "Jane Doe\njane@example.com");
    EXPECT_EQ(entries[0].richText, rtf);
    EXPECT_EQ(entries[0].sourceApplicationName, front->localizedName);
    EXPECT_EQ(entries[0].sourceBundleIdentifier, front->bundleIdentifier);
    EXPECT_TRUE(entries[0].sourceBundleIdentifier.has_value());

    // The same text copied again is another copy.
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("Jane Doe")); });
    expectEntries(2);
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("Jane Doe")); });
    expectEntries(3);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].originalText, entries[2].originalText);
    EXPECT_EQ(entries[2].richText, std::nullopt);
}

// With a poll too slow to matter, only the server's change reports can bring these in.
TEST_F(ClipboardMonitorDesktop, CopiesAreCapturedFromChangeReportsWithoutPolling) {
    startMonitor(3600);
    for (const char* text : {"first reported copy", "second reported copy"}) {
        inOther([text](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString(text)); });
        EXPECT_TRUE(
            runUntil([&] { return !entries.empty() && entries.back().originalText == text; }));
    }
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(ClipboardMonitorDesktop, NeverCapturesWhatAPasswordManagerMarksSecret) {
    startMonitor();
    inOther([](X11Pasteboard& theirs) {
        ASSERT_TRUE(theirs.writeItems(
            {PasteboardItem{{{"text/plain;charset=utf-8", bytesOf("correct horse battery")},
                             {"x-kde-passwordManagerHint", bytesOf("secret")}}}}));
    });
    expectEntries(0);
    // The monitor is still watching: the next ordinary copy is captured.
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("90210")); });
    expectEntries(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].originalText, "90210");
}

class FormCopy : public ClipboardMonitorDesktop, public ::testing::WithParamInterface<Toolkit> {};

TEST_P(FormCopy, ACopyInAFormApplicationIsCapturedWithThatApplication) {
    frontForm(GetParam());
    const std::string city = app->dump().at("city");
    ASSERT_FALSE(city.empty());
    ASSERT_TRUE(focusControl(controlAt(*app, cityPoint.x, cityPoint.y)));
    startMonitor();
    typeChords({{"Control_L", "a"}, {"Control_L", "c"}});
    expectEntries(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].originalText, city);
    const auto form = workspace->runningApplication(app->pid());
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(entries[0].sourceBundleIdentifier, form->bundleIdentifier);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormCopy, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
