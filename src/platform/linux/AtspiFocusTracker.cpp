#include "platform/linux/AtspiFocusTracker.hpp"

#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiFocusSearch.hpp"
#include "platform/linux/AtspiProcesses.hpp"
#include "platform/linux/AtspiReads.hpp"

#include <atspi/atspi.h>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

namespace penwright::linux_platform {
namespace {

struct States {
    explicit States(AtspiAccessible* object) : set(atspi_accessible_get_state_set(object)) {}
    ~States() {
        if (set != nullptr) {
            g_object_unref(set);
        }
    }
    States(const States&) = delete;
    States& operator=(const States&) = delete;
    bool has(AtspiStateType state) const {
        return set != nullptr && atspi_state_set_contains(set, state);
    }
    AtspiStateSet* set;
};

} // namespace

AtspiFocusTracker::AtspiFocusTracker(AtspiProcesses& processes, ProcessId ownProcessId)
    : processes_(processes), ownProcessId_(ownProcessId) {}

void AtspiFocusTracker::handle(const AtspiEvent& event) {
    const std::string_view type = event.type != nullptr ? event.type : "";
    AtspiAccessible* source = event.source;
    if (source == nullptr) {
        return;
    }
    if (type == "object:state-changed:focused") {
        if (event.detail1 == 1) {
            if (processes_.processId(source) == ownProcessId_) {
                focused_ = nullptr;
                ownWindowFocused_ = true;
            } else {
                focused_ = AtspiElement::retain(source);
                ownWindowFocused_ = false;
            }
            needsWalk_ = false;
        } else if (const auto* current = AtspiElement::from(focused_);
                   current != nullptr && current->object() == source) {
            focused_ = nullptr;
            needsWalk_ = true;
        }
    } else if (type == "window:activate") {
        // The activated window's focus event usually follows; if none does, look once.
        ownWindowFocused_ = processes_.processId(source) == ownProcessId_;
        needsWalk_ = focused_ == nullptr && !ownWindowFocused_;
    } else if (type == "window:deactivate") {
        const auto* current = AtspiElement::from(focused_);
        if (current != nullptr && current->busName() == atspiBusName(source)) {
            focused_ = nullptr;
            needsWalk_ = true;
        }
    }
}

std::optional<ProcessId> AtspiFocusTracker::accessibleFront() {
    const auto front = frontmost_ ? frontmost_() : std::nullopt;
    if (!front || *front <= 0) {
        return std::nullopt;
    }
    if (*front == ownProcessId_) {
        return front;
    }
    if (accessibleProcesses_.contains(*front)) {
        if (kill(*front, 0) == 0 || errno == EPERM) {
            return front;
        }
        accessibleProcesses_.erase(*front); // gone: its number may come back for another
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return std::nullopt;
    }
    bool found = false;
    const int applications = atspi_reads::childCount(desktop);
    for (int a = 0; a < applications && !found; ++a) {
        if (AtspiAccessible* application = atspi_reads::child(desktop, a)) {
            found = processes_.processId(application) == *front;
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    if (!found) {
        return std::nullopt;
    }
    accessibleProcesses_.insert(*front);
    return front;
}

Element AtspiFocusTracker::focused() {
    const auto front = accessibleFront();
    if (front == ownProcessId_) {
        return nullptr;
    }
    // libatspi hands out the events that came in while it waited for an answer, so handle() may
    // replace focused_ during the reads below: the control being checked is held, and a newer
    // one is checked in turn.
    for (int checks = 0; checks < maxChecksPerRead; ++checks) {
        const Element checked = focused_;
        const auto* current = AtspiElement::from(checked);
        if (current == nullptr) {
            break;
        }
        // Re-read the states: a missed event must not leave a control that lost focus here. Its
        // interfaces never change and are kept: reading them again is one more round trip.
        AtspiAccessible* object = current->object();
        const guint interfaces =
            object->cached_properties & static_cast<guint>(ATSPI_CACHE_INTERFACES);
        atspi_reads::clearCache(object);
        object->cached_properties |= interfaces;
        const bool stillFocused = States(object).has(ATSPI_STATE_FOCUSED) &&
                                  (!front || processes_.processId(object) == *front);
        if (focused_ != checked) {
            continue;
        }
        if (stillFocused) {
            return focused_;
        }
        focused_ = nullptr;
        needsWalk_ = true;
        break;
    }
    if (ownWindowFocused_ && !front) {
        return nullptr;
    }
    const auto now = std::chrono::steady_clock::now();
    if (needsWalk_ || now - lastWalk_ >= rewalkInterval || front.value_or(0) != lastWalkFront_) {
        needsWalk_ = false;
        lastWalk_ = now;
        lastWalkFront_ = front.value_or(0);
        focused_ = walk(front);
    }
    return focused_;
}

Element AtspiFocusTracker::walk(std::optional<ProcessId> front) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return nullptr;
    }
    std::size_t budget = maxVisitedObjects;
    Element found;
    const int applications = atspi_reads::childCount(desktop);
    for (int a = 0; a < applications && !found && budget > 0; ++a) {
        AtspiAccessible* application = atspi_reads::child(desktop, a);
        if (application == nullptr) {
            continue;
        }
        const ProcessId pid = processes_.processId(application);
        const bool candidate = front ? pid == *front : pid > 0 && pid != ownProcessId_;
        if (candidate) {
            // The front application's windows all count: its ACTIVE state may lag behind.
            const int windows =
                std::min(atspi_reads::childCount(application), maxWindowsPerApplication);
            for (int w = 0; w < windows && !found && budget > 0; ++w) {
                AtspiAccessible* window = atspi_reads::child(application, w);
                if (window == nullptr) {
                    continue;
                }
                atspi_reads::clearCache(window);
                if (front || States(window).has(ATSPI_STATE_ACTIVE)) {
                    found = searchWindow(window, budget);
                }
                g_object_unref(window);
            }
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

Element AtspiFocusTracker::searchWindow(AtspiAccessible* window, std::size_t& budget) {
    // Where the application can be searched, it finds the focused objects itself: a browser's
    // window holds hundreds of objects, each read a round trip.
    if (auto searched = searchFocused(window, maxChildrenPerObject)) {
        return std::move(*searched);
    }
    // Depth first, in child order; only shown parts of the window, and no lists whose items
    // the toolkit creates on demand.
    std::vector<AtspiAccessible*> stack{static_cast<AtspiAccessible*>(g_object_ref(window))};
    Element found;
    while (!stack.empty()) {
        AtspiAccessible* object = stack.back();
        stack.pop_back();
        if (!found && budget > 0) {
            --budget;
            const States states(object);
            if (states.has(ATSPI_STATE_FOCUSED)) {
                found = AtspiElement::retain(object);
            } else if (object == window || (states.has(ATSPI_STATE_SHOWING) &&
                                            !states.has(ATSPI_STATE_MANAGES_DESCENDANTS))) {
                const int count = std::min(atspi_reads::childCount(object), maxChildrenPerObject);
                for (int i = count - 1; i >= 0; --i) {
                    if (AtspiAccessible* next = atspi_reads::child(object, i)) {
                        stack.push_back(next);
                    }
                }
            }
        }
        g_object_unref(object);
    }
    return found;
}

} // namespace penwright::linux_platform
