#include "desktop/DesktopTest.hpp"

#include "desktop/support/FormControls.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/TaskScope.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <chrono>
#include <cstdlib>
#include <optional>

namespace penwright::desktop_test {

DesktopTest::DesktopTest() = default;
DesktopTest::~DesktopTest() = default;

void DesktopTest::SetUp() {
    if (std::getenv("PENWRIGHT_TEST_DESKTOP") == nullptr) {
        GTEST_SKIP() << "needs the headless desktop: run through tests/desktop/session.sh";
    }
    scheduler = std::make_unique<linux_platform::GlibScheduler>();
    x11 = linux_platform::X11Connection::open();
    ASSERT_NE(x11, nullptr) << "no X display";
    accessibility = std::make_unique<linux_platform::AtspiAccessibility>(*scheduler);
    workspace = std::make_unique<linux_platform::X11Workspace>(*x11);
    // The backend learns the frontmost process through this callback, which asks the X11 workspace
    // on each call.
    accessibility->setFrontmostProcess([this] { return workspace->frontmostProcessId(); });
}

// Resets in reverse order of construction: the engine was built on references to the keyboard,
// clipboard, workspace, accessibility and scheduler, so it goes first and the scheduler goes last.
void DesktopTest::TearDown() {
    engine.reset();
    ourPasteboard.reset();
    ourKeyboard.reset();
    workspace.reset();
    accessibility.reset();
    x11.reset();
    scheduler.reset();
}

bool DesktopTest::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    return scheduler->runUntil(done, timeoutSeconds);
}

void DesktopTest::runFor(double seconds) {
    // A condition that is never true makes runUntil run the loop for the whole time given.
    scheduler->runUntil([] { return false; }, seconds);
}

void DesktopTest::startFillEngine() {
    standIns = std::make_unique<sim::SimDesktop>();
    ourKeyboard = std::make_unique<linux_platform::X11Keyboard>(*x11);
    ourPasteboard = std::make_unique<linux_platform::X11Pasteboard>(*x11);
    engine = std::make_unique<AutofillEngine>(
        PlatformServices{*scheduler, *accessibility, *workspace, *accessibility, *ourPasteboard,
                         *ourKeyboard, *standIns, *standIns},
        std::weak_ptr<OwnWriteMarking>());
}

FillOutcome DesktopTest::run(Task<FillOutcome> task, double timeoutSeconds) {
    TaskScope scope;
    std::optional<FillOutcome> outcome;
    // The completion callback stores the result, and the loop below runs until it has. On timeout
    // the test fails but goes on with a default FillOutcome.
    scope.spawn<FillOutcome>(std::move(task), [&](FillOutcome done) { outcome = done; });
    EXPECT_TRUE(runUntil([&] { return outcome.has_value(); }, timeoutSeconds))
        << "the fill never ended";
    return outcome.value_or(FillOutcome{});
}

std::unique_ptr<FormApp> DesktopTest::launch(Toolkit toolkit) {
    auto app = FormApp::launch(toolkit);
    // The form counts as up once formWindow finds its window on the bus, within 15 s.
    const bool onBus = runUntil([&] { return formWindow(*app) != nullptr; }, 15);
    EXPECT_TRUE(onBus) << toolkitName(toolkit) << " form never appeared on the accessibility bus";
    return app;
}

void DesktopTest::focusWindow(const FormApp& app) {
    desktop_test::focusWindow(x11->display(), app);
}

Element DesktopTest::formWindow(const FormApp& app) {
    return desktop_test::formWindow(*accessibility, app);
}

Element DesktopTest::controlAt(const FormApp& app, double x, double y) {
    return desktop_test::controlAt(*accessibility, app, x, y);
}

bool DesktopTest::focusControl(const Element& control) {
    if (!control || !accessibility->focus(control)) {
        return false;
    }
    // Identity is checked by token because the focused element is fetched anew on each poll.
    const auto token = accessibility->token(control);
    return runUntil([&] {
        const Element focused = accessibility->focusedElement();
        return focused && accessibility->token(focused) == token;
    });
}

} // namespace penwright::desktop_test
