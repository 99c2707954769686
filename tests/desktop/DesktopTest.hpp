#pragma once

#include "desktop/FormApp.hpp"
#include "fill/FillOutcome.hpp"
#include "platform/Task.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11Workspace.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright {
// Their headers name a Display of their own, which would hide Xlib's in the tests.
class AutofillEngine;
namespace sim {
class SimDesktop;
}
} // namespace penwright

namespace penwright::desktop_test {

// Base of the tests that need the headless desktop of session.sh: the main loop, the AT-SPI
// and X11 backends, and helpers to start forms and find their controls. Every wait is bounded.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest();
    ~DesktopTest() override;
    void SetUp() override;
    void TearDown() override;

    // Starts a form and waits until its window is on the accessibility bus.
    std::unique_ptr<FormApp> launch(Toolkit toolkit);
    // Gives the form's window the X input focus (there is no window manager).
    void focusWindow(const FormApp& app);
    // The form's window as the accessibility bus shows it.
    Element formWindow(const FormApp& app);
    // The field, check box or password control whose frame contains the point.
    Element controlAt(const FormApp& app, double x, double y);
    // Focuses the control through AT-SPI and waits until the backend reports it focused.
    bool focusControl(const Element& control);
    // Runs the main loop until `done` or the timeout.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 5);
    // The main loop for `seconds`.
    void runFor(double seconds);
    // Makes `engine`: the fill engine on this desktop's AT-SPI, X11 workspace, clipboard and
    // keyboard. No fill of the tests asks for OCR: an in-memory stand-in serves for the screen.
    void startFillEngine();
    // Runs a fill or an undo on the main loop to its end.
    FillOutcome run(Task<FillOutcome> task, double timeoutSeconds = 30);

    std::unique_ptr<linux_platform::GlibScheduler> scheduler;
    std::unique_ptr<linux_platform::X11Connection> x11;
    std::unique_ptr<linux_platform::AtspiAccessibility> accessibility;
    std::unique_ptr<linux_platform::X11Workspace> workspace;
    // Made by startFillEngine.
    std::unique_ptr<sim::SimDesktop> standIns;
    std::unique_ptr<linux_platform::X11Keyboard> ourKeyboard;
    std::unique_ptr<linux_platform::X11Pasteboard> ourPasteboard;
    std::unique_ptr<AutofillEngine> engine;
};

// Where each form control lies (both forms share the layout): a point inside it.
struct ControlPoint {
    const char* name;
    double x;
    double y;
};
inline constexpr ControlPoint emailPoint{"email", 200, 55};
inline constexpr ControlPoint phonePoint{"phone", 200, 95};
inline constexpr ControlPoint companyPoint{"company", 200, 135};
inline constexpr ControlPoint cityPoint{"city", 200, 175};
inline constexpr ControlPoint passwordPoint{"password", 200, 215};
inline constexpr ControlPoint agreePoint{"agree", 150, 256};
inline constexpr ControlPoint streetPoint{"street", 200, 350};
inline constexpr ControlPoint postalCodePoint{"postalCode", 700, 55};
inline constexpr ControlPoint paintedPoint{"painted", 200, 455};

} // namespace penwright::desktop_test
