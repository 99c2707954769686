#pragma once

#include "platform/Workspace.hpp"

#include <vector>

namespace penwright::linux_platform {

class AtspiAccessibility;
class X11Workspace;

// The applications with a window on screen that the accessibility bus does not show. Toolkits
// look at the session's accessibility switch when they start, so an application started while
// it was off stays invisible (and unfillable) until restarted; some never show at all. Ordered
// by name.
std::vector<RunningApplication>
applicationsHiddenFromAccessibility(AtspiAccessibility& accessibility, X11Workspace& workspace);

} // namespace penwright::linux_platform
