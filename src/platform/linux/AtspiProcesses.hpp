#pragma once

#include "platform/Accessibility.hpp"

#include <map>
#include <string>

typedef struct _AtspiAccessible AtspiAccessible;

namespace penwright::linux_platform {

// What libatspi tells about the application behind an object, asked once per application
// (bus names are never reused while the bus lives). Asking the bus daemon for a process id never
// reaches the application itself, so it is safe even for Penwright's own objects.
class AtspiProcesses {
public:
    // The owning process, 0 when unknown.
    ProcessId processId(AtspiAccessible* object);
    // GTK 4 reports extents relative to the window even when screen coordinates are asked for.
    bool reportsWindowRelativeExtents(AtspiAccessible* object);

private:
    std::map<std::string, ProcessId> processIds_;
    std::map<std::string, bool> windowRelativeExtents_;
};

} // namespace penwright::linux_platform
