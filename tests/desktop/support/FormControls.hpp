#pragma once

#include "desktop/FormApp.hpp"
#include "platform/Accessibility.hpp"

typedef struct _XDisplay Display;

// Finding a form's window and controls on the test desktop; shared by the desktop tests and
// the latency benchmark, so free of any test framework.
namespace penwright::desktop_test {

// The form's window as the accessibility bus shows it; null when not (yet) there.
Element formWindow(AccessibilityProviding& accessibility, const FormApp& app);
// The field, check box or password control whose frame contains the point; null when none.
Element controlAt(AccessibilityProviding& accessibility, const FormApp& app, double x, double y);
// Raises the form's window and gives it the X input focus (there is no window manager).
void focusWindow(::Display* display, const FormApp& app);

} // namespace penwright::desktop_test
