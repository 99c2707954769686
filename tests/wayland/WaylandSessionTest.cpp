// Penwright on a wlroots session with no X display, end to end: what the command line reports,
// inspecting and filling a native Wayland form's focused field, a copy captured through the
// compositor and named after the application in front, a paste through the session's own
// keyboard.
#include "clipboard/ClipboardMonitor.hpp"
#include "desktop/support/RefusingWrites.hpp"
#include "fill/AutofillEngine.hpp"
#include "model/AppData.hpp"
#include "model/json/AppDataJson.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/SessionServices.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "wayland/ChildProcess.hpp"
#include "wayland/NativeFormTest.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace penwright::wayland_test {
namespace {

using linux_platform::SessionKind;
using linux_platform::SessionServices;

rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << "no JSON on stdout";
    return document;
}

class WaylandSession : public NativeFormTest {
protected:
    void SetUp() override {
        NativeFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "the session must have no X display";
        blank = app->dump();
    }
    void TearDown() override {
        if (!dataFile.empty()) {
            std::filesystem::remove(dataFile);
        }
        NativeFormTest::TearDown();
    }

    std::string writeData(const std::string& address) {
        AppData data = AppData::makeNew(Instant{0});
        for (UserProfile& profile : data.profiles) {
            if (profile.id == data.activeProfileID) {
                profile.setValue(address, FieldType::email, Instant{0});
            }
        }
        dataFile = (std::filesystem::temp_directory_path() /
                    ("penwright-wayland-session-" + std::to_string(::getpid()) + ".json"))
                       .string();
        std::ofstream(dataFile) << json::encodeAppData(data);
        return dataFile;
    }

    FillOutcome fill(Task<FillOutcome> task) {
        TaskScope scope;
        std::optional<FillOutcome> outcome;
        scope.spawn<FillOutcome>(std::move(task), [&](FillOutcome done) { outcome = done; });
        EXPECT_TRUE(runUntil([&] { return outcome.has_value(); }, 30)) << "the fill never ended";
        return outcome.value_or(FillOutcome{});
    }
    bool clipboardHolds(PasteboardProviding& board, const std::string& text) {
        return runUntil([&] {
            const auto now = board.string();
            return now && *now == text;
        });
    }

    std::map<std::string, std::string> blank;
    std::string dataFile;
};

TEST_F(WaylandSession, TheAccessibilityCommandReportsWhatWorksOnSway) {
    const auto [status, output] = run({PENWRIGHT_CLI_PATH, "accessibility"});
    ASSERT_EQ(status, 0);
    const auto report = parsed(output);
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["session"]["kind"].GetString(), "wayland");
    EXPECT_STREQ(report["session"]["compositor"].GetString(), "wlroots");
    EXPECT_TRUE(report["trusted"].GetBool());
    // What the compositor offers works; what no wlroots protocol gives is said to be missing.
    const std::map<std::string, std::string> expected{{"directFill", "works"},
                                                      {"pasteFallback", "works"},
                                                      {"formFill", "works"},
                                                      {"clipboardCapture", "works"},
                                                      {"globalShortcut", "unavailable"},
                                                      {"screenReading", "unavailable"},
                                                      {"panelPlacement", "limited"}};
    std::map<std::string, std::string> reported;
    for (const auto& feature : report["features"].GetArray()) {
        reported[feature["feature"].GetString()] = feature["support"].GetString();
    }
    EXPECT_EQ(reported, expected);
}

TEST_F(WaylandSession, InspectAndFillReachTheFocusedNativeField) {
    const auto [inspected, snapshotText] = run({PENWRIGHT_CLI_PATH, "inspect"});
    ASSERT_EQ(inspected, 0);
    const auto snapshot = parsed(snapshotText);
    ASSERT_TRUE(snapshot.IsObject()) << "nothing focused was found";
    EXPECT_STREQ(snapshot["semanticType"].GetString(), "email");
    EXPECT_STREQ(snapshot["applicationBundleIdentifier"].GetString(), "penwright_gtk_form");
    EXPECT_TRUE(snapshot["frame"].IsNull()) << "a window-relative frame is no screen place";

    const std::string address = "filled.on@wayland.example";
    const auto [filled, outcomeText] =
        run({PENWRIGHT_CLI_PATH, "fill", "--data", writeData(address)});
    ASSERT_EQ(filled, 0);
    const auto outcome = parsed(outcomeText);
    ASSERT_TRUE(outcome.IsObject());
    EXPECT_STREQ(outcome["status"].GetString(), "filled");
    auto expected = blank;
    expected["email"] = address;
    EXPECT_TRUE(emailBecomes(address));
    EXPECT_TRUE(app->dump() == expected) << "a field other than the focused one changed";
}

TEST_F(WaylandSession, TheSessionsServicesCaptureACopyAndPasteThroughTheCompositor) {
    // As both programs build them on this session: the compositor's clipboard and keyboard.
    SessionServices session(SessionKind::wayland, nullptr, *scheduler);
    ClipboardMonitor monitor(session.pasteboard(), session.workspace(), *scheduler, 0.35);
    std::vector<ClipboardEntry> captured;
    monitor.onEntry = [&](const ClipboardEntry& entry) { captured.push_back(entry); };
    monitor.start();
    // The form in front as the accessibility bus tells it: its window turns active a moment
    // after its field has the focus, later still on a busy machine.
    ASSERT_TRUE(runUntil([&] {
        const auto front = session.workspace().frontmostApplication();
        return front && front->bundleIdentifier == "penwright_gtk_form";
    })) << "the form never came to the front";

    const std::string copied = "Copied on Wayland, quartz 4471";
    ChildProcess copy({"wl-copy", copied});
    ASSERT_EQ(finish(copy), 0);
    ASSERT_TRUE(runUntil([&] { return !captured.empty(); })) << "the copy was never captured";
    EXPECT_TRUE(captured.front().originalText == copied);
    // Named after the application in front, which the accessibility bus tells.
    EXPECT_EQ(captured.front().sourceBundleIdentifier,
              std::optional<std::string>("penwright_gtk_form"));

    // The paste fallback's two steps: our text on the clipboard, the keystroke into the field.
    ASSERT_TRUE(session.pasteboard().setString("pasted.through@session.example"));
    ASSERT_TRUE(session.keyboard().postPasteShortcut());
    EXPECT_TRUE(emailBecomes("pasted.through@session.example"));
    monitor.stop();
}

TEST_F(WaylandSession, AFieldThatRefusesTheWriteIsPastedIntoAndTheClipboardPutBack) {
    SessionServices session(SessionKind::wayland, nullptr, *scheduler);
    const std::string previous = "Meeting notes, 3 pm";
    ChildProcess copy({"wl-copy", previous});
    ASSERT_EQ(finish(copy), 0);
    ASSERT_TRUE(clipboardHolds(session.pasteboard(), previous));

    desktop_test::RefusingWrites refusing(session.accessibility());
    sim::SimDesktop standIns; // no screen to read on Wayland
    auto monitor = std::make_shared<ClipboardMonitor>(session.pasteboard(), session.workspace(),
                                                      *scheduler, 0.35);
    std::vector<ClipboardEntry> captured;
    monitor->onEntry = [&](const ClipboardEntry& entry) { captured.push_back(entry); };
    monitor->start();
    AutofillEngine engine(PlatformServices{*scheduler, refusing, session.workspace(),
                                           session.accessibility(), session.pasteboard(),
                                           session.keyboard(), standIns, standIns},
                          monitor);
    const Uuid personalId = Uuid::random();
    UserProfile personal(personalId, ProfileKind::personal, "Personal",
                         {{FieldType::email, "jane.doe@example.com"}}, {}, Instant{0});
    const FillOutcome outcome =
        fill(engine.fillFocusedField(FillSources{{personal}, personalId, {}, {}}, false, false));
    EXPECT_EQ(outcome.status, FillStatus::filled);
    EXPECT_GE(refusing.refusedWrites, 1) << "the direct write was never tried";
    EXPECT_TRUE(emailBecomes("jane.doe@example.com"));

    // Another client finds what it had copied before the fill.
    EXPECT_TRUE(clipboardHolds(session.pasteboard(), previous));
    const auto [pasted, output] = run({"wl-paste", "--no-newline"});
    EXPECT_EQ(pasted, 0);
    EXPECT_TRUE(output == previous) << "another client reads something else";
    // Neither the value put there for the paste nor the restore is taken for a copy.
    EXPECT_TRUE(captured.empty());
    monitor->stop();
}

} // namespace
} // namespace penwright::wayland_test
