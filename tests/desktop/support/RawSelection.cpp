/*
 * Turns a SelectionRequest into a SelectionNotify with the same requestor, selection, target and
 * time, and sends it to the requestor's window.
 */
#include "desktop/support/RawSelection.hpp"

#include <X11/Xlib.h>

namespace penwright::desktop_test {

void answerSelectionRequest(::Display* display, const void* requestEvent, unsigned long property) {
    const auto& request = *static_cast<const XSelectionRequestEvent*>(requestEvent);
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = property;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    // Flushed at once, so the requestor is not left waiting on a buffered reply.
    XFlush(display);
}

} // namespace penwright::desktop_test
