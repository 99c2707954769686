#include "desktop/DesktopTest.hpp"

#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <deque>

namespace penwright::desktop_test {

void DesktopTest::SetUp() {
    if (std::getenv("PENWRIGHT_TEST_DESKTOP") == nullptr) {
        GTEST_SKIP() << "needs the headless desktop: run through tests/desktop/session.sh";
    }
    scheduler = std::make_unique<linux_platform::GlibScheduler>();
    x11 = linux_platform::X11Connection::open();
    ASSERT_NE(x11, nullptr) << "no X display";
    accessibility = std::make_unique<linux_platform::AtspiAccessibility>(*scheduler);
    workspace = std::make_unique<linux_platform::X11Workspace>(*x11);
    accessibility->setFrontmostProcess([this] { return workspace->frontmostProcessId(); });
}

void DesktopTest::TearDown() {
    workspace.reset();
    accessibility.reset();
    x11.reset();
    scheduler.reset();
}

bool DesktopTest::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    return scheduler->runUntil(done, timeoutSeconds);
}

void DesktopTest::runFor(double seconds) {
    scheduler->runUntil([] { return false; }, seconds);
}

std::unique_ptr<FormApp> DesktopTest::launch(Toolkit toolkit) {
    auto app = FormApp::launch(toolkit);
    const bool onBus = runUntil([&] { return formWindow(*app) != nullptr; }, 15);
    EXPECT_TRUE(onBus) << toolkitName(toolkit) << " form never appeared on the accessibility bus";
    return app;
}

void DesktopTest::focusWindow(const FormApp& app) {
    Display* display = x11->display();
    XRaiseWindow(display, app.windowId());
    XSetInputFocus(display, app.windowId(), RevertToParent, CurrentTime);
    XSync(display, False);
}

Element DesktopTest::formWindow(const FormApp& app) {
    const Element application = accessibility->applicationElement(app.pid());
    if (!application) {
        return nullptr;
    }
    const auto window = accessibility->attribute(application, AXAttribute::mainWindow);
    const auto* element = window ? std::get_if<Element>(&*window) : nullptr;
    return element != nullptr ? *element : nullptr;
}

Element DesktopTest::controlAt(const FormApp& app, double x, double y) {
    std::deque<Element> queue{formWindow(app)};
    std::size_t visited = 0;
    while (!queue.empty() && queue.front() && visited++ < 2000) {
        const Element element = queue.front();
        queue.pop_front();
        const auto role = accessibility->attribute(element, AXAttribute::role);
        const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
        if (name != nullptr &&
            (*name == "AXTextField" || *name == "AXSecureTextField" || *name == "AXCheckBox")) {
            const auto frame = accessibility->frame(element);
            if (frame && x >= frame->minX() && x < frame->maxX() && y >= frame->minY() &&
                y < frame->maxY()) {
                return element;
            }
        }
        const auto children = accessibility->attribute(element, AXAttribute::children);
        if (const auto* list = children ? std::get_if<std::vector<Element>>(&*children) : nullptr) {
            queue.insert(queue.end(), list->begin(), list->end());
        }
    }
    return nullptr;
}

bool DesktopTest::focusControl(const Element& control) {
    if (!control || !accessibility->focus(control)) {
        return false;
    }
    const auto token = accessibility->token(control);
    return runUntil([&] {
        const Element focused = accessibility->focusedElement();
        return focused && accessibility->token(focused) == token;
    });
}

} // namespace penwright::desktop_test
