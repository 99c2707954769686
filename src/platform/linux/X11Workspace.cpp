/*
 * Tells which application is in front and describes running applications from X11 window
 * properties and process facts. front picks the frontmost window from _NET_ACTIVE_WINDOW or,
 * without a window manager, from the input focus. describe turns a process id into a
 * RunningApplication, caching it by pid and start time and looking names up in desktop entries. On
 * the first observeActivation, watching starts on root property changes, new top-levels and focus
 * changes. handleEvent then drops the cached frontmost answer and notifies subscribers when the
 * frontmost process id changes.
 */
#include "platform/linux/X11Workspace.hpp"

#include "clipboard/TextLimits.hpp"
#include "platform/linux/ProcessFacts.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11ErrorTrap.hpp"
#include "platform/linux/X11WorkspaceWindows.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <set>
#include <unistd.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

using process_facts::executableName;
using process_facts::startTime;

bool processExists(ProcessId pid) {
    return process_facts::exists(pid);
}

std::string processName(ProcessId pid) {
    return process_facts::name(pid);
}

} // namespace

X11Workspace::X11Workspace(X11Connection& connection, ProcessId ownProcessId)
    : connection_(connection),
      ownProcessId_(ownProcessId != 0 ? ownProcessId : static_cast<ProcessId>(::getpid())) {}

X11Workspace::~X11Workspace() {
    // handlerId_ stays 0 unless startWatching ran, so only then is there a handler to remove.
    if (handlerId_ != 0) {
        connection_.removeHandler(handlerId_);
    }
}

unsigned long X11Workspace::frontmostWindow() {
    return front().window;
}

X11Workspace::Front X11Workspace::front() {
    Display* display = connection_.display();
    const Window root = connection_.rootWindow();
    // A window manager keeps _NET_ACTIVE_WINDOW; 0 there means nothing is active (also briefly
    // during a switch).
    if (const auto active = x11_windows::cardinal(display, root, "_NET_ACTIVE_WINDOW")) {
        // A window already gone: the window manager names another soon.
        return {*active != 0 && x11_windows::topLevel(display, *active) != 0 ? *active : 0, true};
    }
    // A window manager that keeps the property may delete it while nothing is active (openbox
    // does): then the focus is on one of its own windows, which is no application in front.
    const auto supported = x11_windows::cardinals(display, root, "_NET_SUPPORTED");
    if (std::ranges::find(supported, connection_.atom("_NET_ACTIVE_WINDOW")) != supported.end()) {
        return {0, true};
    }
    // Without a window manager the input focus decides; None or PointerRoot means no window has
    // it.
    Window focus = None;
    int revert = 0;
    {
        X11ErrorTrap trap(display);
        XGetInputFocus(display, &focus, &revert);
    }
    if (focus == None || focus == PointerRoot) {
        return {0, false};
    }
    // The focus may sit on a child window. Its top-level, then the client window under that, names
    // the application.
    const unsigned long top = x11_windows::topLevel(display, focus);
    return {top != 0 ? x11_windows::clientWindow(display, top) : 0, false};
}

std::optional<ProcessId> X11Workspace::frontmostProcessId() {
    const unsigned long window = frontmostWindow();
    if (window == 0) {
        return std::nullopt;
    }
    return x11_windows::processId(connection_.display(), window);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
    // While watching, the answer stands until an event says the front may have moved: asked
    // every few seconds on an idle desktop, it then costs no round trip. Events waiting for
    // dispatch may say so: then the server is asked.
    if (frontmost_ && !connection_.hasQueuedEvents()) {
        return frontmost_->application;
    }
    const Front now = front();
    std::optional<RunningApplication> application;
    if (now.window != 0) {
        if (const auto pid = x11_windows::processId(connection_.display(), now.window)) {
            application = describe(*pid, now.window);
        }
    }
    // Kept only where the window manager names the window (focus without one is watched only in
    // part), and not for a window without a process yet: it may name one later.
    if (handlerId_ != 0 && now.fromWindowManager && (application || now.window == 0)) {
        frontmost_ = Frontmost{application};
    }
    return application;
}

std::optional<RunningApplication> X11Workspace::runningApplication(ProcessId pid) {
    // This process is always described; any other pid only while it still exists.
    if (pid <= 0 || (pid != ownProcessId_ && !processExists(pid))) {
        return std::nullopt;
    }
    return describe(pid, 0);
}

RunningApplication X11Workspace::describe(ProcessId pid, unsigned long window) {
    if (pid == ownProcessId_) {
        return RunningApplication{pid, std::string(penwrightName),
                                  std::string(penwrightBundleIdentifier)};
    }
    // The start time tells a reused pid apart from the process cached under it.
    const unsigned long long started = startTime(pid);
    // Only an entry built from a window's class is reused; one built without a class is redone,
    // since a window may have appeared since.
    if (const auto it = known_.find(pid);
        it != known_.end() && it->second.startTime == started && it->second.fromWindow) {
        return it->second.application;
    }
    if (window == 0) {
        // With no window given, the first listed window of this process that has a class hint is
        // used.
        window = windowOf(pid);
    }
    const auto classHint =
        window != 0 ? x11_windows::wmClass(connection_.display(), window) : std::nullopt;
    const std::string instance = classHint ? classHint->first : "";
    const std::string wmClass = classHint ? classHint->second : "";
    const std::string executable = executableName(pid);

    RunningApplication application{pid, std::nullopt, std::nullopt};
    // A matching desktop entry supplies the identifier and name. Otherwise the name falls back to
    // the window class, then the process name; the identifier falls back to the instance, then the
    // class, then the executable name.
    if (const DesktopEntry* entry = desktopEntry(instance, wmClass, executable)) {
        application.bundleIdentifier = entry->id;
        if (!entry->name.empty()) {
            application.localizedName = entry->name;
        }
    }
    if (!application.localizedName) {
        const std::string name = !wmClass.empty() ? wmClass : processName(pid);
        if (!name.empty()) {
            application.localizedName = name;
        }
    }
    if (!application.bundleIdentifier) {
        const std::string identifier =
            !instance.empty() ? instance : (!wmClass.empty() ? wmClass : executable);
        if (!identifier.empty()) {
            application.bundleIdentifier = identifier;
        }
    }

    // Window classes, process names and desktop files are bytes of anyone's choosing; what is
    // stored in the vault must be UTF-8 or the vault no longer loads.
    for (std::optional<std::string>* text :
         {&application.localizedName, &application.bundleIdentifier}) {
        if (*text) {
            **text = clipboard::repairedUtf8(**text);
        }
    }

    // Past 256 entries, those of processes that have ended are pruned before storing.
    if (known_.size() > 256) {
        std::erase_if(known_, [](const auto& item) { return !processExists(item.first); });
    }
    // fromWindow records whether a class hint was found, which decides above whether this entry is
    // reused.
    known_[pid] = Known{started, classHint.has_value(), application};
    return application;
}

std::vector<RunningApplication> X11Workspace::windowedApplications() {
    Display* display = connection_.display();
    auto windows = x11_windows::cardinals(display, connection_.rootWindow(), "_NET_CLIENT_LIST");
    // An empty _NET_CLIENT_LIST is taken as no window manager. Top-levels are then scanned,
    // keeping the viewable ones and using their client windows.
    const bool managed = !windows.empty();
    if (!managed) {
        windows = x11_windows::topLevels(display);
    }
    std::vector<RunningApplication> applications;
    std::set<ProcessId> seen;
    for (const unsigned long window : windows) {
        if (!managed && !x11_windows::isViewable(display, window)) {
            continue;
        }
        const unsigned long client = managed ? window : x11_windows::clientWindow(display, window);
        // Windows without WM_CLASS are skipped.
        if (client == 0 || !x11_windows::wmClass(display, client)) {
            continue;
        }
        const auto pid = x11_windows::processId(display, client);
        // seen keeps one entry per process, from its first window; this process is left out.
        if (!pid || *pid <= 0 || *pid == ownProcessId_ || !seen.insert(*pid).second) {
            continue;
        }
        applications.push_back(describe(*pid, client));
    }
    return applications;
}

unsigned long X11Workspace::windowOf(ProcessId pid) {
    Display* display = connection_.display();
    auto candidates = x11_windows::cardinals(display, connection_.rootWindow(), "_NET_CLIENT_LIST");
    if (candidates.empty()) {
        candidates = x11_windows::topLevels(display);
    }
    for (const unsigned long window : candidates) {
        // A window is matched by its _NET_WM_PID and must also carry WM_CLASS.
        const auto owner = x11_windows::cardinal(display, window, "_NET_WM_PID");
        if (owner && static_cast<ProcessId>(*owner) == pid &&
            x11_windows::wmClass(display, window)) {
            return window;
        }
    }
    return 0;
}

const DesktopEntry* X11Workspace::desktopEntry(const std::string& instance,
                                               const std::string& wmClass,
                                               const std::string& executable) {
    const auto now = std::chrono::steady_clock::now();
    // Desktop entries are read on first need.
    if (!entries_) {
        entries_ = DesktopEntries::fromEnvironment();
        entriesReadAt_ = now;
    }
    const DesktopEntry* entry = entries_->match(instance, wmClass, executable);
    // A miss rereads them at most once per entriesRefreshInterval, so repeated lookups of
    // unmatched windows don't rescan every time.
    if (entry == nullptr && now - entriesReadAt_ >= entriesRefreshInterval) {
        // An application installed since the last reading.
        entries_ = DesktopEntries::fromEnvironment();
        entriesReadAt_ = now;
        entry = entries_->match(instance, wmClass, executable);
    }
    return entry;
}

// ---- activation ----

std::unique_ptr<Subscription> X11Workspace::observeActivation(std::function<void()> handler) {
    // The first subscriber starts watching; later ones only add their handler.
    if (handlerId_ == 0) {
        startWatching();
    }
    return activation_.add(std::move(handler));
}

void X11Workspace::watchFocus(unsigned long window) {
    Display* display = connection_.display();
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        // Adds FocusChangeMask to this client's existing mask on the window rather than replacing
        // it.
        XSelectInput(display, window, attributes.your_event_mask | FocusChangeMask);
    }
}

void X11Workspace::startWatching() {
    Display* display = connection_.display();
    const Window root = connection_.rootWindow();
    {
        X11ErrorTrap trap(display);
        XWindowAttributes attributes;
        // Keeps the root's current mask from this client, so selections already made on it stay.
        const long current =
            XGetWindowAttributes(display, root, &attributes) != 0 ? attributes.your_event_mask : 0;
        XSelectInput(display, root,
                     current | PropertyChangeMask | SubstructureNotifyMask | FocusChangeMask);
    }
    // Existing top-levels are watched now; later ones through CreateNotify in handleEvent.
    for (const unsigned long window : x11_windows::topLevels(display)) {
        watchFocus(window);
    }
    handlerId_ = connection_.addHandler([this](XEvent& event) {
        handleEvent(event);
        return false; // others may want the same event
    });
    // The baseline for activationMayHaveChanged, which notifies only when the frontmost pid
    // differs from it; 0 when nothing is in front.
    lastFrontmost_ = frontmostProcessId().value_or(0);
    XFlush(display);
}

void X11Workspace::handleEvent(const XEvent& event) {
    switch (event.type) {
    case PropertyNotify:
        if (event.xproperty.window == connection_.rootWindow() &&
            event.xproperty.atom == connection_.atom("_NET_ACTIVE_WINDOW")) {
            // The cached answer is dropped first, so frontmostApplication asks the server again.
            frontmost_.reset();
            activationMayHaveChanged();
        }
        break;
    case CreateNotify:
        // Only children of the root are top-levels, and only they are watched for focus.
        if (event.xcreatewindow.parent == connection_.rootWindow()) {
            watchFocus(event.xcreatewindow.window);
        }
        break;
    case FocusIn:
        frontmost_.reset();
        activationMayHaveChanged();
        break;
    default:
        break;
    }
}

void X11Workspace::activationMayHaveChanged() {
    const auto pid = frontmostProcessId();
    // Nothing in front (a switch in progress) is no change yet.
    if (!pid || *pid == lastFrontmost_) {
        return;
    }
    lastFrontmost_ = *pid;
    activation_.notify();
}

} // namespace penwright::linux_platform
