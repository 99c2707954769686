/*
 * Keeps one page server and one launched browser per Browser value across the whole test run,
 * created lazily by SetUp and torn down once by a global gtest environment after all tests. SetUp
 * brings the running browser to the fixture's page, activates its window, resets the page and
 * waits for its document on the accessibility bus. focusField asks the page to focus an input,
 * then polls the accessibility backend until a different text field, password field or checkbox is
 * reported focused.
 */
#include "desktop/browser/BrowserTest.hpp"

#include "desktop/support/FormControls.hpp"

#include <chrono>

namespace penwright::desktop_test {

std::map<Browser, BrowserTest::Running> BrowserTest::browsers_;

void BrowserTest::stopAll() {
    // Every browser is stopped before the map is cleared, so no page server goes away while a
    // browser is still running.
    for (auto& [browser, running] : browsers_) {
        running.app.reset();
    }
    browsers_.clear();
}

namespace {

class StopBrowsers : public ::testing::Environment {
public:
    void TearDown() override { BrowserTest::stopAll(); }
};

[[maybe_unused]] const auto* const stopBrowsers =
    ::testing::AddGlobalTestEnvironment(new StopBrowsers);

} // namespace

void BrowserTest::SetUp() {
    ClipboardDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // A browser is launched on first use and kept for later tests; a failed launch leaves app
    // null, so the next test tries again.
    auto& running = browsers_[GetParam()];
    if (!running.server) {
        running.server = std::make_unique<PageServer>(webPagesDirectory());
    }
    if (!running.app) {
        ASSERT_NO_THROW(
            running.app = BrowserApp::launch(GetParam(), *running.server, page(), x11->display()));
    }
    BrowserApp& app = *running.app;
    // While the app waits, it runs this test's main loop in 2 ms slices, so the test's loop keeps
    // serving events and replies.
    app.whileWaiting([this] { runFor(0.002); });
    if (app.page() != page()) {
        ASSERT_NO_THROW(app.open(page()));
    }
    ASSERT_TRUE(activateWindow(x11->display(), app.windowId()))
        << "the window manager never activated " << browserName(GetParam());
    ASSERT_NO_THROW(app.reset());
    ASSERT_TRUE(runUntil([&] { return loadedDocument(*accessibility, app.pid()) != nullptr; }, 20))
        << browserName(GetParam()) << "'s page never showed its fields on the accessibility bus";
}

void BrowserTest::TearDown() {
    // The browser outlives this test's main loop.
    if (const auto running = browsers_.find(GetParam());
        running != browsers_.end() && running->second.app) {
        // Drops the callback into this test's loop, which ends here while the browser keeps
        // running.
        running->second.app->whileWaiting({});
    }
    ClipboardDesktopTest::TearDown();
}

Element BrowserTest::focusField(const std::string& id) {
    const Element before = accessibility->focusedElement();
    // Token 0 stands for no focus before, so any reported focus counts as a move.
    const std::int64_t beforeToken = before ? accessibility->token(before) : 0;
    const auto start = std::chrono::steady_clock::now();
    if (!browser().focusField(id)) {
        ADD_FAILURE() << "the page has no field " << id;
        return nullptr;
    }
    Element focused;
    const bool moved = runUntil(
        [&] {
            focused = accessibility->focusedElement();
            // Requires a different control with a field or checkbox role, so focus still settling
            // on the document or another element is not taken as the field.
            if (!focused || accessibility->token(focused) == beforeToken) {
                return false;
            }
            const auto role = accessibility->attribute(focused, AXAttribute::role);
            const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
            return name != nullptr && (*name == "AXTextField" || *name == "AXSecureTextField" ||
                                       *name == "AXCheckBox");
        },
        5);
    if (!moved) {
        ADD_FAILURE() << "the focus on " << id << " never reached the accessibility bus";
        return nullptr;
    }
    // Measured from before the focus request, so it includes the page's own handling as well as
    // the bus delay.
    lastFocusDelay =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return focused;
}

} // namespace penwright::desktop_test
