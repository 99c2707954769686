/*
 * Caches per-application facts for an accessible, keyed by its bus name: its process id and
 * whether its toolkit is GTK 4. Each lookup checks the map, otherwise asks libatspi once, and
 * stores the answer only when the bus name is non-empty. Objects without a bus name are therefore
 * asked again on every call.
 */
#include "platform/linux/AtspiProcesses.hpp"

#include "platform/linux/AtspiElement.hpp"

#include <atspi/atspi.h>
#include <string_view>

namespace penwright::linux_platform {

ProcessId AtspiProcesses::processId(AtspiAccessible* object) {
    if (object == nullptr) {
        return 0;
    }
    const std::string bus = atspiBusName(object);
    if (const auto it = processIds_.find(bus); it != processIds_.end()) {
        return it->second;
    }
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(object, &error);
    // A failed read returns 0, the same as an unknown process, and is not cached.
    if (error != nullptr) {
        // Not remembered: the failure may be passing.
        g_error_free(error);
        return 0;
    }
    // An empty bus name would make every such object share one cache entry.
    if (!bus.empty()) {
        processIds_[bus] = static_cast<ProcessId>(pid);
    }
    return static_cast<ProcessId>(pid);
}

bool AtspiProcesses::reportsWindowRelativeExtents(AtspiAccessible* object) {
    if (object == nullptr) {
        return false;
    }
    const std::string bus = atspiBusName(object);
    if (const auto it = windowRelativeExtents_.find(bus); it != windowRelativeExtents_.end()) {
        return it->second;
    }
    // If the application cannot be read, the answer is false and nothing is cached, so the next
    // call asks again.
    AtspiAccessible* application = atspi_accessible_get_application(object, nullptr);
    if (application == nullptr) {
        return false;
    }
    gchar* name = atspi_accessible_get_toolkit_name(application, nullptr);
    gchar* version = atspi_accessible_get_toolkit_version(application, nullptr);
    const std::string_view toolkit = name != nullptr ? name : "";
    const std::string_view release = version != nullptr ? version : "";
    // Both spellings of the name count, and the version must begin with "4.": "4.12" matches,
    // while "40.1" and "4" do not.
    const bool gtk4 = (toolkit == "GTK" || toolkit == "gtk") && release.starts_with("4.");
    g_free(name);
    g_free(version);
    g_object_unref(application);
    if (!bus.empty()) {
        windowRelativeExtents_[bus] = gtk4;
    }
    return gtk4;
}

} // namespace penwright::linux_platform
