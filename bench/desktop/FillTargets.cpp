/*
 * Starts the real test applications and puts each one behind FillTarget, so the benchmarks can
 * blank a field, focus it and read back what the application holds. BenchDesktop owns the X11
 * connection, the AT-SPI accessibility client and the fill engine built on them. BrowserTarget and
 * FormTarget both poll through BenchDesktop's scheduler until the accessibility bus shows the
 * expected state, and they throw from their constructors when it never does.
 */
#include "FillTargets.hpp"

#include "desktop/support/FormControls.hpp"

#include <X11/Xlib.h>
#include <stdexcept>

namespace penwright::desktop_bench {

using desktop_test::Browser;
using desktop_test::BrowserApp;
using desktop_test::FormApp;
using desktop_test::PageServer;
using desktop_test::Toolkit;

// Members are built in declaration order, so x11 exists before workspace, keyboard and pasteboard
// dereference it, and every service exists before engine takes references to them.
BenchDesktop::BenchDesktop()
    : x11(linux_platform::X11Connection::open()), accessibility(scheduler), workspace(*x11),
      keyboard(*x11), pasteboard(*x11),
      engine(PlatformServices{scheduler, accessibility, workspace, accessibility, pasteboard,
                              keyboard, standIns, standIns},
             {}) {
    // The lambda asks the workspace on each call, so it always reports the current frontmost
    // process.
    accessibility.setFrontmostProcess([this] { return workspace.frontmostProcessId(); });
}

void BenchDesktop::runFor(double seconds) {
    // The predicate is never true, so this keeps the main loop running for the whole span.
    scheduler.runUntil([] { return false; }, seconds);
}

namespace {

bool isTextField(AccessibilityProviding& accessibility, const Element& element) {
    const auto role = accessibility.attribute(element, AXAttribute::role);
    // A missing role or a role that is not a string yields false.
    const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
    return name != nullptr && *name == "AXTextField";
}

class BrowserTarget final : public FillTarget {
public:
    // server_ is declared before app_, so it is already serving when the browser launches against
    // it.
    BrowserTarget(Browser browser, BenchDesktop& desktop)
        : desktop_(desktop), server_(desktop_test::webPagesDirectory()),
          app_(BrowserApp::launch(browser, server_, "form.html", desktop.display())) {
        // While the browser helper waits, the main loop keeps running in 2 ms slices, so bus
        // events still get handled.
        app_->whileWaiting([this] { desktop_.runFor(0.002); });
        if (!desktop_test::activateWindow(desktop.display(), app_->windowId())) {
            throw std::runtime_error("the window manager never activated the browser");
        }
        if (!desktop.scheduler.runUntil(
                [&] {
                    return desktop_test::loadedDocument(desktop_.accessibility, app_->pid()) !=
                           nullptr;
                },
                20)) {
            throw std::runtime_error("the page never showed its fields on the accessibility bus");
        }
    }

    const char* name() const override { return desktop_test::browserName(app_->browser()); }

    // Through another field first: the bus then reports a focus change even when the field
    // had the focus in the previous round, and no late event from the reset follows it.
    bool prepare(const std::string& field) override {
        app_->reset();
        // The detour field is phone when the target is company, so it always differs from the
        // target; if the detour fails, the target is not tried.
        return focus(field == "company" ? "phone" : "company") && focus(field);
    }

    std::map<std::string, std::string> read() override { return app_->dump(); }

private:
    bool focus(const std::string& field) {
        auto& accessibility = desktop_.accessibility;
        const Element before = accessibility.focusedElement();
        // A token of 0 stands in when nothing is focused.
        const std::int64_t beforeToken = before ? accessibility.token(before) : 0;
        if (!app_->focusField(field)) {
            return false;
        }
        // The wait ends only on a text field whose token differs from the earlier one, giving up
        // after 5 s.
        return desktop_.scheduler.runUntil(
            [&] {
                const Element focused = accessibility.focusedElement();
                return focused && accessibility.token(focused) != beforeToken &&
                       isTextField(accessibility, focused);
            },
            5);
    }

    BenchDesktop& desktop_;
    PageServer server_;
    std::unique_ptr<BrowserApp> app_;
};

// Where the form's e-mail field lies in the window.
constexpr double emailX = 200, emailY = 55;

class FormTarget final : public FillTarget {
public:
    FormTarget(Toolkit toolkit, BenchDesktop& desktop)
        : desktop_(desktop), app_(FormApp::launch(toolkit)) {
        auto& accessibility = desktop_.accessibility;
        if (!desktop.scheduler.runUntil(
                [&] { return desktop_test::formWindow(accessibility, *app_) != nullptr; }, 15)) {
            throw std::runtime_error("the form never appeared on the accessibility bus");
        }
        desktop_test::focusWindow(desktop.display(), *app_);
        // Under a window manager GTK 3 reports its controls on the screen, below the title
        // bar; Qt reports them in the window.
        int originX = 0;
        int originY = 0;
        if (toolkit == Toolkit::gtk) {
            ::Window child = 0;
            // This converts the window's (0,0) to screen coordinates. For a window at (10,30), the
            // probe goes to (210,85).
            XTranslateCoordinates(desktop.display(), app_->windowId(),
                                  DefaultRootWindow(desktop.display()), 0, 0, &originX, &originY,
                                  &child);
        }
        email_ = desktop_test::controlAt(accessibility, *app_, emailX + originX, emailY + originY);
        if (!email_) {
            throw std::runtime_error("the form's e-mail field was not found");
        }
    }

    const char* name() const override { return desktop_test::toolkitName(app_->toolkit()); }

    bool prepare(const std::string& field) override {
        auto& accessibility = desktop_.accessibility;
        // Only "email" can be prepared; its value is cleared before it is focused.
        if (field != "email" || !accessibility.setValue(email_, "") ||
            !accessibility.focus(email_)) {
            return false;
        }
        const auto token = accessibility.token(email_);
        // The wait ends once the bus reports the e-mail element itself focused, or fails after 2
        // s.
        return desktop_.scheduler.runUntil(
            [&] {
                const Element focused = accessibility.focusedElement();
                return focused && accessibility.token(focused) == token;
            },
            2);
    }

    std::map<std::string, std::string> read() override { return app_->dump(); }

private:
    BenchDesktop& desktop_;
    std::unique_ptr<FormApp> app_;
    Element email_;
};

} // namespace

// Startup failures surface as exceptions from the constructor.
std::unique_ptr<FillTarget> startBrowser(Browser browser, BenchDesktop& desktop) {
    return std::make_unique<BrowserTarget>(browser, desktop);
}

std::unique_ptr<FillTarget> startForm(Toolkit toolkit, BenchDesktop& desktop) {
    return std::make_unique<FormTarget>(toolkit, desktop);
}

} // namespace penwright::desktop_bench
