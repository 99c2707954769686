/*
 * Gathers the windowed applications from the X workspace and drops those whose process identifier
 * the accessibility bus reports. The rest are sorted by name, then by process identifier, so
 * applications sharing a name still come in a fixed order.
 */
#include "platform/linux/HiddenApplications.hpp"

#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/X11Workspace.hpp"

#include <algorithm>
#include <tuple>

namespace penwright::linux_platform {

std::vector<RunningApplication>
applicationsHiddenFromAccessibility(AtspiAccessibility& accessibility, X11Workspace& workspace) {
    const auto visible = accessibility.accessibleProcesses();
    auto hidden = workspace.windowedApplications();
    std::erase_if(hidden, [&](const RunningApplication& application) {
        return visible.contains(application.processIdentifier);
    });
    std::sort(hidden.begin(), hidden.end(), [](const auto& a, const auto& b) {
        return std::tie(a.localizedName, a.processIdentifier) <
               std::tie(b.localizedName, b.processIdentifier);
    });
    return hidden;
}

} // namespace penwright::linux_platform
