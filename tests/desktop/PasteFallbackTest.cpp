/*
 * Checks the engine's paste fallback on real Qt and GTK forms. Accessibility writes go through a
 * wrapper that refuses them, so the engine must paste the value through the X clipboard and then
 * put back what another client had copied. That client first fills the clipboard with five types,
 * one of them a large image. Because the monitor is started only afterwards, it records that copy
 * exactly once. After the fill, the other client must read back the identical item, and the
 * monitor must have recorded nothing more.
 */
#include "clipboard/ClipboardMonitor.hpp"
#include "desktop/OtherClipboardClient.hpp"
#include "desktop/support/RefusingWrites.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/Printers.hpp"

#include <gtest/gtest.h>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Pasteboard;

// What another application left on the clipboard: text, rich text, markup, a private type and
// an image large enough to travel in chunks.
PasteboardItem previousContent() {
    std::vector<std::uint8_t> image(600'000);
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Filler bytes varying with position; 600,000 of them make the image large enough to be
        // sent in chunks.
        image[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    return PasteboardItem{{{"text/plain;charset=utf-8", bytesOf("Meeting notes, 3 pm")},
                           {"text/rtf", bytesOf("{\\rtf1 Meeting notes}")},
                           {"text/html", bytesOf("<p>Meeting notes</p>")},
                           {"application/x-notes-internal", bytesOf("\x01\x02\x03")},
                           {"image/png", image}}};
}

class PasteFallback : public ClipboardDesktopTest, public ::testing::WithParamInterface<Toolkit> {
protected:
    void SetUp() override {
        ClipboardDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ourKeyboard = std::make_unique<linux_platform::X11Keyboard>(*x11);
        ourPasteboard = std::make_unique<X11Pasteboard>(*x11);
        refusing = std::make_unique<RefusingWrites>(*accessibility);
        monitor = std::make_shared<ClipboardMonitor>(*ourPasteboard, *workspace, *scheduler, 0.35);
        // Every entry the monitor reports is kept, so the test can count how many copies it saw.
        monitor->onEntry = [this](const ClipboardEntry& entry) { entries.push_back(entry); };
        standIns = std::make_unique<sim::SimDesktop>();
        // The refusing wrapper takes the first accessibility slot and the real accessibility the
        // second, and the simulated desktop stands in for the last two services.
        engine = std::make_unique<AutofillEngine>(
            PlatformServices{*scheduler, *refusing, *workspace, *accessibility, *ourPasteboard,
                             *ourKeyboard, *standIns, *standIns},
            monitor);
        app = launch(GetParam());
        focusWindow(*app);
    }
    void TearDown() override {
        engine.reset();
        monitor.reset();
        refusing.reset();
        app.reset();
        ClipboardDesktopTest::TearDown();
    }

    FillOutcome fillFocused() {
        UserProfile personal(personalId, ProfileKind::personal, "Personal",
                             {{FieldType::email, "jane.doe@example.com"}}, {}, Instant{0});
        return run(
            engine->fillFocusedField(FillSources{{personal}, personalId, {}, {}}, false, false));
    }

    Uuid personalId = Uuid::random();
    std::unique_ptr<RefusingWrites> refusing;
    std::shared_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<FormApp> app;
    std::vector<ClipboardEntry> entries;
};

TEST_P(PasteFallback, PastesTheValueAndPutsBackEveryTypeOfTheClipboard) {
    const PasteboardItem previous = previousContent();
    inOther([&](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.writeItems({previous})); });
    // Waits until our side no longer owns the clipboard and can already read the other client's
    // text.
    ASSERT_TRUE(
        runUntil([&] { return !ourPasteboard->ownsClipboard() && ourPasteboard->string(); }));
    // The monitor was watching already: the other application's copy is captured once.
    monitor->start();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(focusControl(controlAt(*app, emailPoint.x, emailPoint.y)));

    const FillOutcome outcome = fillFocused();
    EXPECT_EQ(outcome.status, FillStatus::filled);
    EXPECT_EQ(outcome.fieldType, FieldType::email);
    // At least one accessibility write was refused, so the value can only have arrived by the
    // paste route.
    EXPECT_GE(refusing->refusedWrites, 1);
    EXPECT_EQ(app->dump().at("email"), "jane.doe@example.com");

    // Another application now finds exactly what it had put there, every type included.
    std::vector<PasteboardItem> after;
    inOther([&](X11Pasteboard& theirs) { after = theirs.items(); });
    EXPECT_EQ(after, std::vector<PasteboardItem>{previous});

    // Neither the value put there for the paste nor the restore is taken for a copy.
    runFor(1.0);
    // A full second of loop time lets the monitor see any further change; only the first entry may
    // remain.
    EXPECT_EQ(entries.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Forms, PasteFallback, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
