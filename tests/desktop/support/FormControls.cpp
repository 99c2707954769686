#include "desktop/support/FormControls.hpp"

#include <X11/Xlib.h>
#include <deque>

namespace penwright::desktop_test {

Element formWindow(AccessibilityProviding& accessibility, const FormApp& app) {
    const Element application = accessibility.applicationElement(app.pid());
    if (!application) {
        return nullptr;
    }
    const auto window = accessibility.attribute(application, AXAttribute::mainWindow);
    const auto* element = window ? std::get_if<Element>(&*window) : nullptr;
    return element != nullptr ? *element : nullptr;
}

Element controlAt(AccessibilityProviding& accessibility, const FormApp& app, double x, double y) {
    std::deque<Element> queue{formWindow(accessibility, app)};
    std::size_t visited = 0;
    while (!queue.empty() && queue.front() && visited++ < 2000) {
        const Element element = queue.front();
        queue.pop_front();
        const auto role = accessibility.attribute(element, AXAttribute::role);
        const auto* name = role ? std::get_if<std::string>(&*role) : nullptr;
        if (name != nullptr &&
            (*name == "AXTextField" || *name == "AXSecureTextField" || *name == "AXCheckBox")) {
            const auto frame = accessibility.frame(element);
            if (frame && x >= frame->minX() && x < frame->maxX() && y >= frame->minY() &&
                y < frame->maxY()) {
                return element;
            }
        }
        const auto children = accessibility.attribute(element, AXAttribute::children);
        if (const auto* list = children ? std::get_if<std::vector<Element>>(&*children) : nullptr) {
            queue.insert(queue.end(), list->begin(), list->end());
        }
    }
    return nullptr;
}

void focusWindow(::Display* display, const FormApp& app) {
    XRaiseWindow(display, app.windowId());
    XSetInputFocus(display, app.windowId(), RevertToParent, CurrentTime);
    XSync(display, False);
}

} // namespace penwright::desktop_test
