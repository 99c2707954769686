// Penwright on GNOME and KDE Plasma on Wayland, end to end: the session's services as both
// programs build them there (the RemoteDesktop portal's keyboard, allowed once; GNOME's
// clipboard through XWayland's bridge, KDE's through data-control) filling Firefox and
// Chromium as native Wayland clients and a native GTK form, single fields and whole forms,
// with the user's clipboard put back; a copy in a native window captured.
#include "clipboard/ClipboardMonitor.hpp"
#include "desktop/support/BrowserApp.hpp"
#include "desktop/support/FieldDifferences.hpp"
#include "desktop/support/WebFormFields.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/PortalHotKey.hpp"
#include "platform/linux/SessionServices.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/Printers.hpp"
#include "wayland/ChildProcess.hpp"
#include "wayland/NativeFormTest.hpp"
#include "wayland/WaylandTest.hpp"

#include <atspi/atspi.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace penwright::wayland_test {
namespace {

using desktop_test::Browser;
using desktop_test::BrowserApp;
using desktop_test::PageField;
using desktop_test::PageServer;
using linux_platform::SessionKind;
using linux_platform::SessionServices;

constexpr auto& blankFields = desktop_test::webFormBlankFields;

std::string desktop() {
    const char* name = std::getenv("PENWRIGHT_TEST_PORTAL_DESKTOP");
    return name != nullptr ? name : "";
}

// The session's services as on GNOME or KDE, with the portal's keyboard allowed.
class PortalDesktop : public WaylandTest {
protected:
    void SetUp() override {
        if (desktop() != "gnome" && desktop() != "kde") {
            GTEST_SKIP() << "needs tests/wayland/gnome-session.sh or kde-session.sh";
        }
        WaylandTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        atspi_init();
        // On Wayland the X display, when there is one, is XWayland's.
        session = std::make_unique<SessionServices>(
            SessionKind::wayland, linux_platform::X11Connection::open(), *scheduler);
        allowKeyboard();
    }
    void TearDown() override {
        engine.reset();
        monitor.reset();
        session.reset();
        WaylandTest::TearDown();
    }

    // Asks for the portal's keyboard; GNOME shows its dialog, which is accepted as a user
    // would, through the accessibility bus.
    void allowKeyboard() {
        KeyboardSynthesizing& keyboard = session->keyboard();
        ASSERT_NE(keyboard.access(), KeyboardAccess::granted)
            << "the keyboard must come from the portal here";
        keyboard.requestAccess(std::nullopt);
        std::unique_ptr<ChildProcess> user;
        if (desktop() == "gnome") {
            user = std::make_unique<ChildProcess>(
                std::vector<std::string>{"/usr/bin/python3", PENWRIGHT_ACCEPT_REMOTE_DESKTOP});
        }
        ASSERT_TRUE(runUntil([&] { return keyboard.access() != KeyboardAccess::requesting; }, 40))
            << "the desktop never answered";
        ASSERT_EQ(keyboard.access(), KeyboardAccess::granted);
    }

    void startEngine() {
        monitor = std::make_shared<ClipboardMonitor>(session->pasteboard(), session->workspace(),
                                                     *scheduler, 0.35);
        monitor->onEntry = [this](const ClipboardEntry& entry) { captured.push_back(entry); };
        monitor->start();
        engine = std::make_unique<AutofillEngine>(
            PlatformServices{*scheduler, session->accessibility(), session->workspace(),
                             session->accessibility(), session->pasteboard(), session->keyboard(),
                             standIns, standIns},
            monitor);
    }

    FillOutcome fill(Task<FillOutcome> task) {
        TaskScope scope;
        std::optional<FillOutcome> outcome;
        scope.spawn<FillOutcome>(std::move(task), [&](FillOutcome done) { outcome = done; });
        EXPECT_TRUE(runUntil([&] { return outcome.has_value(); }, 40)) << "the fill never ended";
        return outcome.value_or(FillOutcome{});
    }

    // A copy made in a native Wayland client, as the user's own clipboard content.
    void copyElsewhere(const std::string& text) {
        ChildProcess copy({"wl-copy", text});
        ASSERT_EQ(finish(copy), 0);
        ASSERT_TRUE(runUntil([&] {
            const auto now = session->pasteboard().string();
            return now && *now == text;
        })) << "the copy never reached the clipboard we see";
    }
    bool clipboardHolds(const std::string& text) {
        return runUntil([&] {
            const auto now = session->pasteboard().string();
            return now && *now == text;
        });
    }

    FillSources sources() const {
        std::map<FieldType, std::string> values;
        for (const PageField& field : blankFields) {
            values[field.type] = field.value;
        }
        UserProfile personal(personalId, ProfileKind::personal, "Personal", values, {}, Instant{0});
        return FillSources{{personal}, personalId, {}, {}};
    }

    std::unique_ptr<SessionServices> session;
    sim::SimDesktop standIns; // no screen to read on Wayland
    std::shared_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<AutofillEngine> engine;
    std::vector<ClipboardEntry> captured;
    Uuid personalId = Uuid::random();
};

TEST_F(PortalDesktop, ACopyInANativeWindowIsCaptured) {
    startEngine();
    const std::string copied = "Copied in a native window, garnet 2291";
    copyElsewhere(copied);
    ASSERT_TRUE(runUntil([&] { return !captured.empty(); })) << "the copy was never captured";
    EXPECT_TRUE(captured.back().originalText == copied);
}

class PortalBrowser : public PortalDesktop, public testing::WithParamInterface<Browser> {
protected:
    void SetUp() override {
        PortalDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        server = std::make_unique<PageServer>(desktop_test::webPagesDirectory());
        app = BrowserApp::launch(GetParam(), *server, "form.html", nullptr);
        app->whileWaiting([this] { scheduler->runPending(); });
        ASSERT_TRUE(runUntil(
            [&] {
                return desktop_test::loadedDocument(session->accessibility(), app->pid()) !=
                       nullptr;
            },
            30))
            << "the page never reached the accessibility bus";
        blank = app->dump();
        startEngine();
    }
    void TearDown() override {
        engine.reset();
        app.reset();
        server.reset();
        PortalDesktop::TearDown();
    }

    // Focuses the page's input and waits until the accessibility bus says so.
    bool focusField(const std::string& id) {
        AccessibilityProviding& accessibility = session->accessibility();
        if (!app->focusField(id)) {
            return false;
        }
        return runUntil(
            [&] {
                const Element focused = accessibility.focusedElement();
                if (!focused) {
                    return false;
                }
                const auto identifier = accessibility.attribute(focused, AXAttribute::identifier);
                const auto role = accessibility.attribute(focused, AXAttribute::role);
                const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
                const auto* given = identifier ? std::get_if<std::string>(&*identifier) : nullptr;
                return name != nullptr && *name == "AXTextField" &&
                       (given == nullptr || given->empty() || *given == id);
            },
            10);
    }

    std::unique_ptr<PageServer> server;
    std::unique_ptr<BrowserApp> app;
    std::map<std::string, std::string> blank;
};

TEST_P(PortalBrowser, ASingleFieldIsPastedAndTheUsersClipboardPutBack) {
    const std::string previous = "The user's own copy, 14:05";
    copyElsewhere(previous);
    ASSERT_TRUE(runUntil([&] { return !captured.empty(); })) << "the user's copy was not seen";
    captured.clear();
    const PageField& field = blankFields[0];
    ASSERT_TRUE(focusField(field.id));
    const auto started = std::chrono::steady_clock::now();
    const FillOutcome outcome = fill(engine->fillFocusedField(sources(), false, false));
    // For the record beside X11's figures, not a limit.
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    std::cout << "[ figure ] " << desktop() << ' ' << desktop_test::browserName(GetParam())
              << " single fill " << took.count() << " ms\n";
    EXPECT_EQ(outcome.status, FillStatus::filled) << outcome.detail();
    auto expected = blank;
    expected[field.id] = field.value;
    EXPECT_EQ(desktop_test::differingFields(app->dump(), expected), "")
        << "the page does not hold what the outcome says";
    EXPECT_TRUE(clipboardHolds(previous)) << "the user's clipboard was not put back";
    // Another client reads the user's copy too.
    const auto [pasted, output] = run({"wl-paste", "--no-newline"});
    EXPECT_EQ(pasted, 0);
    EXPECT_TRUE(output == previous) << "another client reads something else";
    EXPECT_TRUE(captured.empty()) << "our own writes were taken for copies";

    EXPECT_EQ(fill(engine->undoLastFill()).status, FillStatus::undone);
    EXPECT_TRUE(runUntil([&] { return app->dump() == blank; }, 5)) << "undo left the field";
}

TEST_P(PortalBrowser, TheWholeFormIsFilledAndUndone) {
    ASSERT_TRUE(focusField("email"));
    const FillOutcome outcome = fill(engine->fillForm(sources(), false));
    EXPECT_EQ(outcome.status, FillStatus::filledForm) << outcome.detail();
    auto expected = blank;
    for (const PageField& field : blankFields) {
        expected[field.id] = field.value;
    }
    EXPECT_EQ(desktop_test::differingFields(app->dump(), expected), "");
    EXPECT_EQ(outcome.filledCount, static_cast<int>(std::size(blankFields)));
    EXPECT_EQ(fill(engine->undoLastFill()).status, FillStatus::undone);
    EXPECT_TRUE(runUntil([&] { return app->dump() == blank; }, 10)) << "undo left fields";
}

INSTANTIATE_TEST_SUITE_P(Browsers, PortalBrowser,
                         testing::Values(Browser::firefox, Browser::chromium),
                         [](const testing::TestParamInfo<Browser>& param) {
                             return std::string(desktop_test::browserName(param.param));
                         });

TEST_F(PortalDesktop, ANativeGtkFormIsFilledDirectly) {
    startEngine();
    auto form = desktop_test::FormApp::launch(desktop_test::Toolkit::gtk, {"GDK_BACKEND=wayland"});
    AtspiAccessible* email = nullptr;
    ASSERT_TRUE(runUntil([&] { return (email = entryOf(form->pid(), "Email")) != nullptr; }))
        << "the form's email entry is not on the accessibility bus";
    atspi_component_grab_focus(atspi_accessible_get_component_iface(email), nullptr);
    const bool tookFocus = runUntil([&] { return focused(email); });
    g_object_unref(email);
    ASSERT_TRUE(tookFocus) << "the email entry took no focus";
    const auto before = form->dump();
    const FillOutcome outcome = fill(engine->fillForm(sources(), false));
    EXPECT_EQ(outcome.status, FillStatus::filledForm) << outcome.detail();
    const auto after = form->dump();
    EXPECT_EQ(after.at("email"), blankFields[0].value);
    EXPECT_EQ(after.at("city"), before.at("city")) << "a prefilled field was written over";
}

TEST_F(PortalDesktop, KdeBindsTheShortcutAndItsPressReachesUs) {
    if (desktop() != "kde") {
        GTEST_SKIP() << "GNOME 43 offers no GlobalShortcuts portal";
    }
    auto hotKey = linux_platform::PortalHotKey::onSessionBus(*scheduler, "com.penwright.app");
    ASSERT_TRUE(hotKey);
    std::optional<HotKeyRegistering::Result> settled;
    hotKey->observeSettlement([&](HotKeyRegistering::Result result) { settled = result; });
    int presses = 0;
    (void)hotKey->registerHotKey([&] { ++presses; });
    ASSERT_TRUE(runUntil([&] { return settled.has_value(); }, 20)) << "the portal never answered";
    ASSERT_TRUE(settled->success) << "the desktop did not bind the shortcut";
    EXPECT_EQ(hotKey->triggerDescription(), "Meta+Shift+V");

    // Pressed as the desktop's shortcut service presses it: every component is asked, only
    // ours has the shortcut.
    const auto [listed, components] =
        run({"gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
             "/kglobalaccel", "--method", "org.kde.KGlobalAccel.allComponents"});
    ASSERT_EQ(listed, 0);
    std::size_t at = 0;
    while ((at = components.find("'/component/", at)) != std::string::npos) {
        const std::size_t end = components.find('\'', at + 1);
        const std::string path = components.substr(at + 1, end - at - 1);
        at = end;
        (void)run({"gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
                   path, "--method", "org.kde.kglobalaccel.Component.invokeShortcut",
                   linux_platform::PortalHotKey::shortcutId});
    }
    EXPECT_TRUE(runUntil([&] { return presses > 0; }, 10)) << "the press never reached us";
}

} // namespace
} // namespace penwright::wayland_test
