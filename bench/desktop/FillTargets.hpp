#pragma once

#include "desktop/FormApp.hpp"
#include "desktop/support/BrowserApp.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11Workspace.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <map>
#include <memory>
#include <string>

// The applications the fill benchmarks write into, each behind the same small interface.
namespace penwright::desktop_bench {

// The real desktop's services and a fill engine on them, for a benchmark's main loop.
class BenchDesktop {
public:
    BenchDesktop();
    void runFor(double seconds);
    ::Display* display() { return x11->display(); }

    linux_platform::GlibScheduler scheduler;
    std::unique_ptr<linux_platform::X11Connection> x11;
    linux_platform::AtspiAccessibility accessibility;
    linux_platform::X11Workspace workspace;
    linux_platform::X11Keyboard keyboard;
    linux_platform::X11Pasteboard pasteboard;
    sim::SimDesktop standIns;
    AutofillEngine engine;
};

// An application with a form, started and shown, its window active.
class FillTarget {
public:
    virtual ~FillTarget() = default;
    virtual const char* name() const = 0;
    // Blanks the form, focuses the field and waits until the accessibility bus reports that
    // field focused; false when it never does.
    virtual bool prepare(const std::string& field) = 0;
    // What the application itself holds in its fields, by id (never through the bus).
    virtual std::map<std::string, std::string> read() = 0;
};

// A browser showing form.html from a server of its own; throws when it cannot start.
std::unique_ptr<FillTarget> startBrowser(desktop_test::Browser browser, BenchDesktop& desktop);
// The Qt or GTK test form; only its "email" field can be prepared. Throws when it cannot start.
std::unique_ptr<FillTarget> startForm(desktop_test::Toolkit toolkit, BenchDesktop& desktop);

} // namespace penwright::desktop_bench
