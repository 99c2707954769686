#pragma once

#include "desktop/FormApp.hpp"
#include "platform/Accessibility.hpp"

#include <sys/types.h>

typedef struct _XDisplay Display;

// Finding a form's window and controls on the test desktop; shared by the desktop tests and
// the latency benchmark, so free of any test framework.
namespace penwright::desktop_test {

// The form's window as the accessibility bus shows it; null when not (yet) there.
Element formWindow(AccessibilityProviding& accessibility, const FormApp& app);
// The field, check box or password control whose frame contains the point; null when none.
Element controlAt(AccessibilityProviding& accessibility, const FormApp& app, double x, double y);
// Makes the form's window the active one: through the window manager when one runs (waiting
// until it reports the window active), else by raising it and giving it the X input focus.
void focusWindow(::Display* display, const FormApp& app);
// The same for any top-level client window; false when the window manager never activated it.
bool activateWindow(::Display* display, unsigned long window);
// The shown top-level window of the process (the largest, when it has several); 0 when none.
unsigned long shownWindowOf(::Display* display, pid_t pid);

} // namespace penwright::desktop_test
