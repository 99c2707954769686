/*
 * Registers one libatspi listener for several event types and forwards each event to a handler;
 * only the types the registry accepted are deregistered on destruction.
 */
#include "platform/linux/AtspiEventStream.hpp"

#include <atspi/atspi.h>

namespace penwright::linux_platform {

AtspiEventStream::AtspiEventStream(const std::vector<std::string>& eventTypes, Handler handler)
    : handler_(std::move(handler)),
      listener_(atspi_event_listener_new(&AtspiEventStream::deliver, this, nullptr)) {
    for (const std::string& type : eventTypes) {
        GError* error = nullptr;
        // A rejected type is skipped and its error freed, so the stream still listens for the
        // others.
        if (atspi_event_listener_register(listener_, type.c_str(), &error)) {
            registered_.push_back(type);
        }
        if (error != nullptr) {
            g_error_free(error);
        }
    }
}

AtspiEventStream::~AtspiEventStream() {
    for (const std::string& type : registered_) {
        atspi_event_listener_deregister(listener_, type.c_str(), nullptr);
    }
    g_object_unref(listener_);
}

void AtspiEventStream::deliver(AtspiEvent* event, void* data) {
    // The listener receives its own copy of the event.
    static_cast<AtspiEventStream*>(data)->handler_(*event);
    // The event is freed as soon as the handler returns, so the handler must not keep its address.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace penwright::linux_platform
