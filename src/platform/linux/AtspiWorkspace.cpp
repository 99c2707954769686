/*
 * Tracks the frontmost process from AT-SPI focus and activation events, describes processes as
 * RunningApplication values and tells observers when the front process changes. Events from the
 * AtspiEventStream built in the constructor go to handle, which updates front_ and activeWindows_
 * and, through cameToFront, schedules one notice on the GlibScheduler. frontmostProcessId falls
 * back to a scan of the desktop while no event has been seen, and drops a front process that has
 * exited. describe combines /proc facts, desktop entries and the AT-SPI application name, caching
 * each result per process and checking it against the process start time.
 */
#include "platform/linux/AtspiWorkspace.hpp"

#include "clipboard/TextLimits.hpp"
#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiEventStream.hpp"
#include "platform/linux/AtspiReads.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/ProcessFacts.hpp"

#include <algorithm>
#include <atspi/atspi.h>
#include <unistd.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

// Built once; the same four types go to every event stream this code creates.
const std::vector<std::string>& eventTypes() {
    static const std::vector<std::string> types{
        "object:state-changed:focused",
        "object:state-changed:active",
        "window:activate",
        "window:deactivate",
    };
    return types;
}

// The key depends only on the bus name and object path, so a deactivation removes the entry made
// by an activation of the same window. A newline cannot occur in either, so different pairs never
// give the same key.
std::string objectKey(AtspiAccessible* object) {
    return atspiBusName(object) + '\n' +
           (object->parent.path != nullptr ? object->parent.path : "");
}

// A failed state read counts as not having the state.
bool hasState(AtspiAccessible* object, AtspiStateType state) {
    const auto states = atspi_reads::states(object);
    return states &&
           std::find(states->begin(), states->end(), static_cast<int>(state)) != states->end();
}

bool isWindow(AtspiAccessible* object) {
    // The role is read once per object and remembered (atspi_reads::roleName); the application
    // just sent the event, so it answers.
    const auto role = atspi_reads::roleName(object);
    return role && (*role == "frame" || *role == "window" || *role == "dialog" ||
                    *role == "alert" || *role == "file chooser");
}

} // namespace

AtspiWorkspace::AtspiWorkspace(GlibScheduler& scheduler, ProcessId ownProcessId)
    : scheduler_(scheduler),
      ownProcessId_(ownProcessId != 0 ? ownProcessId : static_cast<ProcessId>(::getpid())) {
    // Created last and reset first in the destructor, so no event reaches handle while the notice
    // is being cancelled.
    events_ = std::make_unique<AtspiEventStream>(
        eventTypes(), [this](const AtspiEvent& event) { handle(event); });
}

AtspiWorkspace::~AtspiWorkspace() {
    events_.reset();
    if (pendingNotice_ != 0) {
        scheduler_.cancel(pendingNotice_);
    }
}

// ---- the front ----

void AtspiWorkspace::handle(const AtspiEvent& event) {
    // Events without a source or a type are ignored.
    if (event.source == nullptr || event.type == nullptr) {
        return;
    }
    const std::string_view type = event.type;
    const ProcessId pid = processes_.processId(event.source);
    // Events from an object whose process cannot be found never change the front.
    if (pid <= 0) {
        return;
    }
    // Losing focus (detail1 0) never changes the front; only a gain counts.
    const bool focusGained = type == "object:state-changed:focused" && event.detail1 == 1;
    // ACTIVE also marks the current item of a list: only a window's counts. Penwright's own
    // objects are never asked (its bridge runs on this thread): its focus events suffice.
    const bool windowActive =
        type == "object:state-changed:active" && pid != ownProcessId_ && isWindow(event.source);
    // For example, a dialog's ACTIVE state turning on (detail1 1) is an activation, and turning
    // off (detail1 0) is a deactivation.
    const bool activated = type == "window:activate" || (windowActive && event.detail1 == 1);
    const bool deactivated = type == "window:deactivate" || (windowActive && event.detail1 == 0);
    if (!focusGained && !activated && !deactivated) {
        return;
    }
    eventSeen_ = true;
    // If process 42 has windows A and B active and A deactivates, B still maps to 42 and the front
    // stays. Only when B goes too is the front cleared, and only if 42 is still the front.
    if (deactivated) {
        activeWindows_.erase(objectKey(event.source));
        const bool stillActive =
            std::any_of(activeWindows_.begin(), activeWindows_.end(),
                        [pid](const auto& item) { return item.second == pid; });
        if (front_ == pid && !stillActive) {
            front_.reset();
        }
        return;
    }
    // Only activations record a window; a focus gain brings its process to the front without one.
    if (activated) {
        activeWindows_[objectKey(event.source)] = pid;
    }
    cameToFront(pid);
}

void AtspiWorkspace::cameToFront(ProcessId pid) {
    front_ = pid;
    // Focus moving between two controls of one application repeats its pid and gives no notice.
    // lastReported_ survives a cleared front, so the same process coming back does not notify
    // either.
    if (pid != lastReported_) {
        lastReported_ = pid;
        notifyLater();
    }
}

std::optional<ProcessId> AtspiWorkspace::frontmostProcessId() {
    // Once any event has been seen, the scan is never made again, even while nothing is in front.
    if (!front_ && !eventSeen_) {
        const auto now = std::chrono::steady_clock::now();
        // Scans are at most relookInterval apart: calls at 0 s, 1 s and 2.5 s scan at 0 s and 2.5
        // s only.
        if (!looked_ || now - lastLook_ >= relookInterval) {
            looked_ = true;
            lastLook_ = now;
            if (const auto found = lookForActiveWindow()) {
                front_ = found;
                // Set so that a later event from the process found here does not count as a
                // change.
                lastReported_ = *found;
            }
        }
    }
    // The own process is never checked; any other front process that no longer exists is dropped.
    if (front_ && *front_ != ownProcessId_ && !process_facts::exists(*front_)) {
        front_.reset();
    }
    return front_;
}

std::optional<ProcessId> AtspiWorkspace::lookForActiveWindow() {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return std::nullopt;
    }
    // Toolkits can keep a stale ACTIVE state (Qt without a window manager): two applications
    // that both claim one name nothing.
    std::set<ProcessId> claimants;
    const int applications = atspi_reads::childCount(desktop);
    // The loop stops at a second claimant, because two already mean no answer.
    for (int a = 0; a < applications && claimants.size() < 2; ++a) {
        AtspiAccessible* application = atspi_reads::child(desktop, a);
        if (application == nullptr) {
            continue;
        }
        // Penwright's own objects are never asked: its bridge runs on this very thread.
        const ProcessId pid = processes_.processId(application);
        if (pid > 0 && pid != ownProcessId_) {
            // At most 50 windows of each application are looked at, and the first ACTIVE one
            // counts for that process.
            const int windows = std::min(atspi_reads::childCount(application), 50);
            for (int w = 0; w < windows; ++w) {
                AtspiAccessible* window = atspi_reads::child(application, w);
                if (window == nullptr) {
                    continue;
                }
                const bool active = hasState(window, ATSPI_STATE_ACTIVE);
                // Each child is released right after its state is read, and each application after
                // its windows.
                g_object_unref(window);
                if (active) {
                    claimants.insert(pid);
                    break;
                }
            }
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    // No claimant or several claimants give no answer.
    if (claimants.size() != 1) {
        return std::nullopt;
    }
    return *claimants.begin();
}

std::optional<RunningApplication> AtspiWorkspace::frontmostApplication() {
    const auto pid = frontmostProcessId();
    if (!pid) {
        return std::nullopt;
    }
    return describe(*pid);
}

std::optional<RunningApplication> AtspiWorkspace::runningApplication(ProcessId pid) {
    // The own process is accepted without checking /proc.
    if (pid <= 0 || (pid != ownProcessId_ && !process_facts::exists(pid))) {
        return std::nullopt;
    }
    return describe(pid);
}

// ---- names ----

RunningApplication AtspiWorkspace::describe(ProcessId pid) {
    // The own process always gets the fixed name and identifier, with no lookup.
    if (pid == ownProcessId_) {
        return RunningApplication{pid, std::string(penwrightName),
                                  std::string(penwrightBundleIdentifier)};
    }
    const unsigned long long started = process_facts::startTime(pid);
    // The start time guards against a reused pid: a cache entry for pid 42 left by an earlier
    // process with another start time is built again.
    if (const auto it = known_.find(pid); it != known_.end() && it->second.startTime == started) {
        return it->second.application;
    }
    const std::string executable = process_facts::executableName(pid);
    const std::string processName = process_facts::name(pid);

    RunningApplication application{pid, std::nullopt, std::nullopt};
    // A matching desktop entry supplies the identifier, and its name when that is not empty.
    if (const DesktopEntry* entry = desktopEntry(executable)) {
        application.bundleIdentifier = entry->id;
        if (!entry->name.empty()) {
            application.localizedName = entry->name;
        }
    }
    if (!application.localizedName && !processName.empty()) {
        // The kernel keeps 15 bytes of the name: a cut-off executable name is given whole.
        const bool cut = processName.size() == 15 && executable.starts_with(processName);
        application.localizedName = cut ? executable : processName;
    }
    if (!application.bundleIdentifier && !executable.empty()) {
        application.bundleIdentifier = executable;
    }
    // The desktop is scanned for the AT-SPI name only when a field is still missing, and the one
    // name fills both gaps.
    if (!application.localizedName || !application.bundleIdentifier) {
        const auto name = applicationName(pid);
        if (!application.localizedName) {
            application.localizedName = name;
        }
        if (!application.bundleIdentifier) {
            application.bundleIdentifier = name;
        }
    }

    // Process names, desktop files and accessible names are bytes of anyone's choosing; what
    // is stored in the vault must be UTF-8 or the vault no longer loads.
    for (std::optional<std::string>* text :
         {&application.localizedName, &application.bundleIdentifier}) {
        if (*text) {
            **text = clipboard::repairedUtf8(**text);
        }
    }

    // Pruning removes only exited processes, so with more than 256 live ones the map keeps
    // growing.
    if (known_.size() > 256) {
        std::erase_if(known_, [](const auto& item) { return !process_facts::exists(item.first); });
    }
    // Stored with the start time read before the lookups, which the next call compares against.
    known_[pid] = Known{started, application};
    return application;
}

std::optional<std::string> AtspiWorkspace::applicationName(ProcessId pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    const int applications = atspi_reads::childCount(desktop);
    // The scan stops at the first application of that process.
    for (int a = 0; a < applications && !name; ++a) {
        if (AtspiAccessible* application = atspi_reads::child(desktop, a)) {
            if (processes_.processId(application) == pid) {
                name = atspi_reads::name(application);
            }
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    return name;
}

const DesktopEntry* AtspiWorkspace::desktopEntry(const std::string& executable) {
    const auto now = std::chrono::steady_clock::now();
    if (!entries_) {
        entries_ = DesktopEntries::fromEnvironment();
        entriesReadAt_ = now;
    }
    // Only the executable is given to match.
    const DesktopEntry* entry = entries_->match("", "", executable);
    // A hit never rereads the folders; a miss rereads them only once entriesRefreshInterval has
    // passed, so a miss 10 s after the last reading uses the old one and a miss at 30 s reads them
    // again.
    if (entry == nullptr && now - entriesReadAt_ >= entriesRefreshInterval) {
        // An application installed since the last reading.
        entries_ = DesktopEntries::fromEnvironment();
        entriesReadAt_ = now;
        entry = entries_->match("", "", executable);
    }
    return entry;
}

// ---- activation ----

std::unique_ptr<Subscription> AtspiWorkspace::observeActivation(std::function<void()> handler) {
    return activation_.add(std::move(handler));
}

void AtspiWorkspace::notifyLater() {
    // Nothing is scheduled without observers, and several changes before the loop runs give one
    // notice.
    if (activation_.size() == 0 || pendingNotice_ != 0) {
        return;
    }
    // Out of libatspi's dispatch: a handler may read the desktop again. The destructor cancels
    // the notice, so it never reaches a destroyed workspace.
    pendingNotice_ = scheduler_.schedule(0, [this] {
        // Cleared before notifying, so a change caused by a handler can schedule the next notice.
        pendingNotice_ = 0;
        activation_.notify();
    });
}

} // namespace penwright::linux_platform
