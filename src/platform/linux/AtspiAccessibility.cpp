/*
 * Implements the accessibility interface over AT-SPI. Elements wrap libatspi objects; reads go
 * through atspi_reads, while parent and child walks go through tree_, whose cache is dropped when
 * layout events arrive. Incoming events pass through dispatch, which feeds focusTracker_,
 * invalidates tree_ and wakes observers with one deferred call per burst. Every element-based
 * method first passes its element through usable(), which rejects foreign elements, unknown
 * processes and Penwright's own process.
 */
#include "platform/linux/AtspiAccessibility.hpp"

#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiEventStream.hpp"
#include "platform/linux/AtspiFieldSearch.hpp"
#include "platform/linux/AtspiReads.hpp"
#include "platform/linux/AtspiRoles.hpp"
#include "platform/linux/AtspiStatus.hpp"
#include "platform/linux/GlibScheduler.hpp"

#include <algorithm>
#include <atspi/atspi.h>
#include <limits>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

namespace penwright::linux_platform {
namespace {

// call_once binds libatspi to the first instance's main context; later instances share that
// binding whatever context their scheduler has.
void initializeOnce(GMainContext* context) {
    static std::once_flag once;
    std::call_once(once, [context] {
        atspi_init();
        atspi_set_main_context(context);
        // No cache mask is set, tempting as remembered roles are against slow bridges: with
        // one, libatspi updates its cache from events it dispatches inside a pending call,
        // makes a call from there, and deadlocks in libdbus (seen against GTK 3).
    });
}

// Events that keep libatspi's cache current and tell about focus and window changes.
const std::vector<std::string>& eventTypes() {
    // One static list, shared by every instance and built on first use.
    static const std::vector<std::string> types{
        "object:state-changed",
        "object:children-changed",
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
        "window:activate",
        "window:deactivate",
    };
    return types;
}

// State sets are held as ints, so the enum is cast before searching.
bool contains(const std::vector<int>& states, AtspiStateType state) {
    return std::find(states.begin(), states.end(), static_cast<int>(state)) != states.end();
}

// GTK 4 names an unnamed control after its class ("GtkEntry"): no label of the user's.
bool isClassNameStandIn(const std::string& name) {
    static const std::regex className("Gtk[A-Z][A-Za-z0-9]*");
    return std::regex_match(name, className);
}

std::optional<AttributeValue> text(std::optional<std::string> value) {
    if (!value) {
        return std::nullopt;
    }
    return AttributeValue(std::move(*value));
}

// An application's window with the ACTIVE state; with `orFirst`, else its first window.
Element window(AtspiAccessible* application, bool orFirst) {
    // The walk is capped at maxChildren so an application reporting a huge child count stays
    // cheap.
    const int count =
        std::min(atspi_reads::childCount(application), AtspiAccessibility::maxChildren);
    Element first;
    for (int i = 0; i < count; ++i) {
        Element candidate = AtspiElement::adopt(atspi_reads::child(application, i));
        const auto* element = AtspiElement::from(candidate);
        if (element == nullptr) {
            continue;
        }
        // The first ACTIVE window wins in both modes; the first readable child is kept only as a
        // fallback.
        const auto states = atspi_reads::states(element->object());
        if (states && contains(*states, ATSPI_STATE_ACTIVE)) {
            return candidate;
        }
        if (!first) {
            first = std::move(candidate);
        }
    }
    // With orFirst false (focusedWindow) the result is null unless some window is ACTIVE.
    return orFirst ? first : nullptr;
}

} // namespace

// ---- observers ----

struct AtspiAccessibility::Observers {
    // pending holds the id of a deferred call already scheduled for this entry, 0 when none is
    // waiting.
    struct Entry {
        ProcessId pid = 0;
        std::function<void()> handler;
        TimerId pending = 0;
    };
    explicit Observers(GlibScheduler& loop) : scheduler(loop) {}

    GlibScheduler& scheduler;
    // Keyed by subscription id, so two subscriptions for one pid stay separate.
    std::map<int, Entry> entries;
    int nextId = 1;
};

// Holds the observers only weakly, so destroying a subscription after its AtspiAccessibility is
// gone does nothing.
class AtspiAccessibility::ObserverSubscription final : public Subscription {
public:
    ObserverSubscription(std::weak_ptr<Observers> observers, int id)
        : observers_(std::move(observers)), id_(id) {}
    // Cancelling the pending call first ensures the handler never runs after its subscription is
    // dropped.
    ~ObserverSubscription() override {
        const auto observers = observers_.lock();
        if (!observers) {
            return;
        }
        const auto it = observers->entries.find(id_);
        if (it != observers->entries.end()) {
            if (it->second.pending != 0) {
                observers->scheduler.cancel(it->second.pending);
            }
            observers->entries.erase(it);
        }
    }

private:
    std::weak_ptr<Observers> observers_;
    int id_;
};

// An ownProcessId of 0 stands for the calling process, taken from getpid().
AtspiAccessibility::AtspiAccessibility(GlibScheduler& scheduler, ProcessId ownProcessId)
    : scheduler_(scheduler),
      ownProcessId_(ownProcessId != 0 ? ownProcessId : static_cast<ProcessId>(::getpid())),
      focusTracker_(processes_, ownProcessId_), observers_(std::make_shared<Observers>(scheduler)) {
    initializeOnce(scheduler.context());
    // initializeOnce has already run atspi_init and set the context before the stream registers
    // its listeners.
    events_ = std::make_unique<AtspiEventStream>(
        eventTypes(), [this](const AtspiEvent& event) { dispatch(event); });
}

// The stream goes first so no event reaches dispatch on a half-destroyed object; then deferred
// calls still pending are cancelled.
AtspiAccessibility::~AtspiAccessibility() {
    events_.reset();
    for (auto& [id, entry] : observers_->entries) {
        if (entry.pending != 0) {
            scheduler_.cancel(entry.pending);
        }
    }
}

void AtspiAccessibility::dispatch(const AtspiEvent& event) {
    if (event.source == nullptr || event.type == nullptr) {
        return;
    }
    const std::string_view type = event.type;
    // detail1 carries the new state value: 1 when focus arrives, 0 when it leaves.
    const bool focusGained = type == "object:state-changed:focused" && event.detail1 == 1;
    const bool focusLost = type == "object:state-changed:focused" && event.detail1 == 0;
    const bool windowChange = type == "window:activate" || type == "window:deactivate";
    if (focusGained || focusLost || windowChange) {
        focusTracker_.handle(event);
    }
    const bool layoutChange = type.starts_with("object:children-changed");
    // Qt 6 reports a control added to a shown window only as shown, not as a new child.
    if (layoutChange || type == "object:state-changed:showing" ||
        type == "object:state-changed:visible") {
        // Any child change, and Qt's showing or visible change, drops every cached parent and
        // child.
        tree_.forget();
    }
    // Only focus arriving, window activation and child changes wake observers; focus loss,
    // deactivation and showing changes do not.
    if (observers_->entries.empty() ||
        !(focusGained || type == "window:activate" || layoutChange)) {
        return;
    }
    const ProcessId pid = processes_.processId(event.source);
    for (auto& [id, entry] : observers_->entries) {
        // An entry that already has a call waiting is skipped: ten children-changed events in one
        // loop pass give a single handler call.
        if (entry.pid != pid || entry.pending != 0) {
            continue;
        }
        // One call for a burst of events.
        entry.pending = scheduler_.schedule(0, [weak = std::weak_ptr(observers_), id = id] {
            const auto observers = weak.lock();
            if (!observers) {
                return;
            }
            const auto it = observers->entries.find(id);
            if (it == observers->entries.end()) {
                return;
            }
            // Cleared before the handler runs, so events raised during the handler schedule a
            // fresh call.
            it->second.pending = 0;
            // The copy keeps the function alive even if the handler erases its own entry while
            // running.
            const auto handler = it->second.handler; // it may unsubscribe itself
            if (handler) {
                handler();
            }
        });
    }
}

std::unique_ptr<Subscription> AtspiAccessibility::observe(ProcessId pid,
                                                          std::function<void()> handler) {
    // No observer for an invalid pid, for Penwright's own process, or without an event stream: the
    // caller gets null.
    if (pid <= 0 || pid == ownProcessId_ || !events_) {
        return nullptr;
    }
    const int id = observers_->nextId++;
    observers_->entries[id] = Observers::Entry{pid, std::move(handler), 0};
    return std::make_unique<ObserverSubscription>(observers_, id);
}

// ---- trust ----

bool AtspiAccessibility::isTrusted() {
    return trust_.isTrusted();
}

// Switches accessibility on through atspi_status, drops the remembered trust answer and asks
// again.
bool AtspiAccessibility::requestTrust() {
    atspi_status::setEnabled(true);
    trust_.forget();
    return isTrusted();
}

// ---- elements ----

AtspiAccessible* AtspiAccessibility::usable(const Element& element) {
    const auto* atspi = AtspiElement::from(element);
    if (atspi == nullptr) {
        return nullptr;
    }
    const ProcessId pid = processes_.processId(atspi->object());
    if (pid <= 0 || pid == ownProcessId_) {
        return nullptr;
    }
    return atspi->object();
}

Element AtspiAccessibility::focusedElement() {
    return focusTracker_.focused();
}

// Desktop 0's children are the applications; every child reference is released once its pid is
// read.
std::set<ProcessId> AtspiAccessibility::accessibleProcesses() {
    std::set<ProcessId> processes;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return processes;
    }
    const int count = atspi_reads::childCount(desktop);
    for (int i = 0; i < count; ++i) {
        if (AtspiAccessible* application = atspi_reads::child(desktop, i)) {
            if (const ProcessId pid = processes_.processId(application); pid > 0) {
                processes.insert(pid);
            }
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    return processes;
}

Element AtspiAccessibility::applicationElement(ProcessId pid) {
    if (pid <= 0 || pid == ownProcessId_) {
        return nullptr;
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return nullptr;
    }
    Element found;
    const int count = atspi_reads::childCount(desktop);
    // The loop stops at the first match; retain takes a reference of its own before the child's is
    // released.
    for (int i = 0; i < count && !found; ++i) {
        AtspiAccessible* application = atspi_reads::child(desktop, i);
        if (application != nullptr && processes_.processId(application) == pid) {
            found = AtspiElement::retain(application);
        }
        if (application != nullptr) {
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    return found;
}

std::optional<AttributeValue> AtspiAccessibility::attribute(const Element& element,
                                                            AXAttribute attribute) {
    AtspiAccessible* object = usable(element);
    if (object == nullptr) {
        return std::nullopt;
    }
    switch (attribute) {
    case AXAttribute::role: {
        // The AT-SPI role name is mapped by axRoleName; e.g. a multi-line "text" gets a different
        // name than a single-line one.
        const auto role = atspi_reads::roleName(object);
        if (!role) {
            return std::nullopt;
        }
        // Only text controls need their states (the inspector reads many labels' roles).
        const bool multiLine = (*role == "text" || *role == "entry") &&
                               atspi_reads::isMultiLine(object).value_or(false);
        return AttributeValue(axRoleName(*role, multiLine));
    }
    case AXAttribute::title: {
        auto name = atspi_reads::name(object);
        if (name && !isClassNameStandIn(*name)) {
            return AttributeValue(std::move(*name));
        }
        return text(atspi_reads::labelledByNames(object));
    }
    case AXAttribute::description:
        return text(atspi_reads::description(object));
    case AXAttribute::placeholder:
        return text(atspi_reads::objectAttribute(object, "placeholder-text"));
    case AXAttribute::help:
        return std::nullopt;
    case AXAttribute::roleDescription:
        return text(atspi_reads::localizedRoleName(object));
    case AXAttribute::identifier:
        return text(atspi_reads::accessibleId(object));
    case AXAttribute::value: {
        const std::string role = atspi_reads::roleName(object).value_or("");
        // A password field's content is never read.
        if (role == "password text") {
            return std::nullopt;
        }
        // Checkable roles answer 1.0 when checked and 0.0 otherwise.
        if (isCheckableRole(role)) {
            const auto states = atspi_reads::states(object);
            if (!states) {
                return std::nullopt;
            }
            return AttributeValue(contains(*states, ATSPI_STATE_CHECKED) ? 1.0 : 0.0);
        }
        // Text comes first; only an object without text, such as a slider, falls back to its
        // numeric value.
        if (auto value = atspi_reads::text(object)) {
            return AttributeValue(std::move(*value));
        }
        if (const auto number = atspi_reads::currentValue(object)) {
            return AttributeValue(*number);
        }
        return std::nullopt;
    }
    case AXAttribute::editable: {
        const auto states = atspi_reads::states(object);
        if (!states) {
            return std::nullopt;
        }
        // A password field is never one to fill: it does not count as editable.
        const bool password = atspi_reads::roleName(object) == "password text";
        return AttributeValue(!password && contains(*states, ATSPI_STATE_EDITABLE));
    }
    case AXAttribute::parent: {
        Element result = tree_.parent(object);
        if (!result) {
            return std::nullopt;
        }
        return AttributeValue(std::move(result));
    }
    case AXAttribute::children: {
        std::vector<Element> children;
        // Capped at maxChildren; children that cannot be read are skipped, so positions in this
        // list can differ from childAt indices.
        const int count = std::min(tree_.childCount(object).value_or(0), maxChildren);
        for (int i = 0; i < count; ++i) {
            if (Element next = tree_.child(object, i)) {
                children.push_back(std::move(next));
            }
        }
        return AttributeValue(std::move(children));
    }
    case AXAttribute::focusedWindow:
    case AXAttribute::mainWindow: {
        // Only an application object has windows to report.
        if (atspi_reads::roleName(object) != "application") {
            return std::nullopt;
        }
        Element found = window(object, attribute == AXAttribute::mainWindow);
        if (!found) {
            return std::nullopt;
        }
        return AttributeValue(std::move(found));
    }
    }
    return std::nullopt;
}

std::optional<std::size_t> AtspiAccessibility::childCount(const Element& element) {
    AtspiAccessible* object = usable(element);
    const auto count = object != nullptr ? tree_.childCount(object) : std::nullopt;
    if (!count) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*count);
}

Element AtspiAccessibility::childAt(const Element& element, std::size_t index) {
    AtspiAccessible* object = usable(element);
    // Indices beyond int's range are refused because tree_ addresses children by int.
    if (object == nullptr || index > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    return tree_.child(object, static_cast<int>(index));
}

std::optional<std::size_t> AtspiAccessibility::indexInParent(const Element& element) {
    AtspiAccessible* object = usable(element);
    const auto index = object != nullptr ? tree_.indexInParent(object) : std::nullopt;
    if (!index) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*index);
}

std::optional<std::vector<Element>>
AtspiAccessibility::fieldCandidates(const Element& root, std::span<const std::string_view> roles) {
    AtspiAccessible* object = usable(root);
    if (object == nullptr) {
        return std::nullopt;
    }
    return searchFieldCandidates(object, roles);
}

std::optional<Rect> AtspiAccessibility::frame(const Element& element) {
    AtspiAccessible* object = usable(element);
    if (object == nullptr) {
        return std::nullopt;
    }
    // In window mode, extents are relative to the window; in screen mode, an application known to
    // report window-relative extents gets no frame rather than a wrong one.
    if (frameCoordinates_ == FrameCoordinates::window) {
        return atspi_reads::windowExtents(object);
    }
    if (processes_.reportsWindowRelativeExtents(object)) {
        return std::nullopt;
    }
    return atspi_reads::screenExtents(object);
}

std::optional<ElementExposure> AtspiAccessibility::exposure(const Element& element) {
    AtspiAccessible* object = usable(element);
    const auto states = object != nullptr ? atspi_reads::states(object) : std::nullopt;
    if (!states) {
        return std::nullopt;
    }
    ElementExposure result;
    result.showing = contains(*states, ATSPI_STATE_SHOWING);
    result.visible = contains(*states, ATSPI_STATE_VISIBLE);
    Element current = element;
    // Climbs at most maxAncestors levels; any unreadable ancestor, or running out of levels, gives
    // no answer at all.
    for (int depth = 0; depth < maxAncestors; ++depth) {
        AtspiAccessible* below = usable(current);
        const Element parent = below != nullptr ? tree_.parent(below) : nullptr;
        AtspiAccessible* above = usable(parent);
        if (above == nullptr) {
            return std::nullopt;
        }
        const auto role = atspi_reads::role(above);
        if (!role) {
            return std::nullopt;
        }
        // The ancestor just below the application is the window: its ACTIVE state and frame
        // describe the element's window.
        if (*role == ATSPI_ROLE_APPLICATION) {
            const auto windowStates = atspi_reads::states(below);
            result.windowActive = windowStates && contains(*windowStates, ATSPI_STATE_ACTIVE);
            result.windowFrame = frame(current);
            return result;
        }
        // Any web document ancestor on the way up marks the element as web content.
        if (*role == ATSPI_ROLE_DOCUMENT_WEB || *role == ATSPI_ROLE_DOCUMENT_FRAME) {
            result.inWebContent = true;
        }
        current = parent;
    }
    return std::nullopt;
}

bool AtspiAccessibility::isValueSettable(const Element& element) {
    AtspiAccessible* object = usable(element);
    if (object == nullptr) {
        return false;
    }
    const std::string role = atspi_reads::roleName(object).value_or("");
    if (role == "password text") {
        return false;
    }
    // A check box counts as settable only through its Action interface; anything else needs the
    // EDITABLE state and EditableText.
    if (isCheckableRole(role)) {
        return atspi_reads::hasInterface(object, "Action");
    }
    const auto states = atspi_reads::states(object);
    return states && contains(*states, ATSPI_STATE_EDITABLE) &&
           atspi_reads::hasInterface(object, "EditableText");
}

bool AtspiAccessibility::setValue(const Element& element, std::string_view value) {
    AtspiAccessible* object = usable(element);
    if (object == nullptr || !isValueSettable(element)) {
        return false;
    }
    const std::string role = atspi_reads::roleName(object).value_or("");
    if (isCheckableRole(role)) {
        // Only an on/off value makes sense for a check box; setting it is a click.
        const bool wanted = value == "1" || value == "true";
        if (!wanted && value != "0" && value != "false") {
            return false;
        }
        const auto states = atspi_reads::states(object);
        if (!states) {
            return false;
        }
        // Already in the wanted state: no click, and success.
        if (contains(*states, ATSPI_STATE_CHECKED) == wanted) {
            return true;
        }
        AtspiAction* action = atspi_accessible_get_action_iface(object);
        if (action == nullptr) {
            return false;
        }
        GError* error = nullptr;
        // Performs the action at index 0; the answer depends only on its return value, not on the
        // error.
        const bool done = atspi_action_do_action(action, 0, &error) != FALSE;
        if (error != nullptr) {
            g_error_free(error);
        }
        g_object_unref(action);
        return done;
    }
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object);
    if (editable == nullptr) {
        return false;
    }
    const std::string contents(value);
    GError* error = nullptr;
    // Replaces the whole contents; a reported error turns the result into failure even if the call
    // returned TRUE.
    bool done = atspi_editable_text_set_text_contents(editable, contents.c_str(), &error) != FALSE;
    if (error != nullptr) {
        done = false;
        g_error_free(error);
    }
    g_object_unref(editable);
    return done;
}

bool AtspiAccessibility::focus(const Element& element) {
    AtspiAccessible* object = usable(element);
    if (object == nullptr) {
        return false;
    }
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (component == nullptr) {
        return false;
    }
    GError* error = nullptr;
    // Success depends only on what grab_focus returns; isFocused can check the result afterwards.
    const bool done = atspi_component_grab_focus(component, &error) != FALSE;
    if (error != nullptr) {
        g_error_free(error);
    }
    g_object_unref(component);
    return done;
}

bool AtspiAccessibility::isFocused(const Element& element) {
    AtspiAccessible* object = usable(element);
    if (object == nullptr) {
        return false;
    }
    const auto states = atspi_reads::states(object);
    return states && contains(*states, ATSPI_STATE_FOCUSED);
}

// Unlike the methods above, this skips usable(), so Penwright's own elements still report their
// pid.
ProcessId AtspiAccessibility::processId(const Element& element) {
    const auto* atspi = AtspiElement::from(element);
    return atspi != nullptr ? processes_.processId(atspi->object()) : 0;
}

// Elements that are not AT-SPI elements get token 0.
std::int64_t AtspiAccessibility::token(const Element& element) {
    const auto* atspi = AtspiElement::from(element);
    return atspi != nullptr ? atspi->token() : 0;
}

} // namespace penwright::linux_platform
