// How soon, how completely and how cheaply a copy made by another client is captured: this
// program takes the CLIPBOARD as a copying client would and times how long after it took
// ownership a watcher asks for the text. Two watchers run in turn, each in its own process:
// the anchor, a bare XFixes watcher (notify, then ask for UTF8_STRING: the floor any capture
// can reach), and the subject, Penwright's X11Pasteboard and ClipboardMonitor on the GLib
// loop, filing into a ClipboardHistory (saving the vault is left out). Each meets 200 copies
// 20 ms apart, then a storm of 1,000 copies a second for 10 s while its loop also runs a
// 50 ms timer whose lateness is reported: it stands for anything else the program's loop
// answers meanwhile (the whole program, with its bus, is not started here). CPU is utime +
// stime of the watcher from /proc over the copies. Prints counts and times only.
//
//   tests/desktop/session.sh build/ci/tests/penwright_capture_latency [COPIES] [STORM_SECONDS]
//   penwright_capture_latency --copy COPIES SPACING_US   (the copying client alone)

#include "clipboard/ClipboardHistory.hpp"
#include "clipboard/ClipboardMonitor.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11Workspace.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

std::atomic<bool> stopRequested = false;

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

// The lateness of a 50 ms timer on a watcher's loop: how long anything else queued there,
// a bus call say, waits behind the captures.
class TickLateness {
public:
    void tick() {
        const auto now = SteadyClock::now();
        if (last_) {
            late_.push_back(std::max(0.0, Milliseconds(now - *last_).count() - 50.0));
        }
        last_ = now;
    }
    double median() const { return percentile(late_, 0.5); }
    double max() const { return late_.empty() ? 0 : *std::max_element(late_.begin(), late_.end()); }

private:
    std::optional<SteadyClock::time_point> last_;
    std::vector<double> late_;
};

void report(std::size_t captured, const TickLateness& ticks, std::size_t historySize) {
    std::printf("captured %zu tick_median %.3f tick_max %.3f history %zu\n", captured,
                ticks.median(), ticks.max(), historySize);
    std::fflush(stdout);
}

// ---- the anchor: a bare XFixes watcher, one request outstanding at a time ----
int watchAsAnchor() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "ANCHOR_TEXT", False);
    int fixesEvent = 0;
    int fixesError = 0;
    if (XFixesQueryExtension(display, &fixesEvent, &fixesError) == 0) {
        return 1;
    }
    XFixesSelectSelectionInput(display, window, clipboard, XFixesSetSelectionOwnerNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    std::set<std::string> seen;
    TickLateness ticks;
    bool asking = false;
    bool changedMeanwhile = false;
    auto ask = [&] {
        XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
        XFlush(display);
        asking = true;
    };
    auto nextTick = SteadyClock::now();
    while (!stopRequested) {
        if (SteadyClock::now() >= nextTick) {
            ticks.tick();
            nextTick += std::chrono::milliseconds(50);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == fixesEvent + XFixesSelectionNotify) {
                if (asking) {
                    changedMeanwhile = true;
                } else {
                    ask();
                }
            } else if (event.type == SelectionNotify) {
                asking = false;
                if (event.xselection.property != None) {
                    Atom type = None;
                    int format = 0;
                    unsigned long count = 0;
                    unsigned long after = 0;
                    unsigned char* data = nullptr;
                    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True,
                                           AnyPropertyType, &type, &format, &count, &after,
                                           &data) == Success &&
                        data != nullptr) {
                        seen.emplace(reinterpret_cast<char*>(data), count);
                        XFree(data);
                    }
                }
                if (changedMeanwhile) {
                    changedMeanwhile = false;
                    ask();
                }
            }
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - SteadyClock::now());
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(std::max<long>(0, wait.count())));
    }
    report(seen.size(), ticks, 0);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}

// ---- the subject: Penwright's own capture path on the GLib loop ----
int watchAsSubject() {
    using namespace penwright;
    linux_platform::GlibScheduler scheduler;
    auto x11 = linux_platform::X11Connection::open();
    if (!x11) {
        return 1;
    }
    linux_platform::X11Pasteboard pasteboard(*x11);
    linux_platform::X11Workspace workspace(*x11);
    AppData data;
    data.onboardingCompleted = true;
    ClipboardHistory history(data, [] {});
    // The application model's poll interval.
    ClipboardMonitor monitor(pasteboard, workspace, scheduler, 0.35);
    std::set<std::string> seen;
    monitor.onEntry = [&](const ClipboardEntry& entry) {
        seen.insert(entry.originalText);
        history.capture(entry, scheduler.now(), scheduler.elapsedSeconds());
    };
    TickLateness ticks;
    const ScopedTimer ticker(scheduler, scheduler.scheduleRepeating(0.05, [&] { ticks.tick(); }));
    monitor.start();
    std::printf("ready\n");
    std::fflush(stdout);
    scheduler.runUntil([] { return stopRequested.load(); }, 24 * 3600);
    monitor.stop();
    report(seen.size(), ticks, data.clipboard.size());
    return 0;
}

// ---- the copying client, in this process ----
class Copier {
public:
    Copier()
        : display_(XOpenDisplay(nullptr)),
          window_(XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0)),
          clipboard_(XInternAtom(display_, "CLIPBOARD", False)),
          targets_(XInternAtom(display_, "TARGETS", False)),
          utf8_(XInternAtom(display_, "UTF8_STRING", False)) {}
    ~Copier() {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    void copy(std::string text) {
        content_ = std::move(text);
        ownedAt_ = SteadyClock::now();
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XFlush(display_);
        asked_ = false;
    }

    void serveUntil(SteadyClock::time_point deadline) {
        while (true) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) {
                    answer(event.xselectionrequest);
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - SteadyClock::now());
            if (left.count() <= 0) {
                return;
            }
            pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&descriptor, 1, static_cast<int>((left.count() + 999) / 1000));
        }
    }

    // Copy-to-request latencies in milliseconds, one per copy whose text was asked for.
    std::vector<double> latencies;

private:
    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property == None ? request.target : request.property;
        if (request.target == utf8_) {
            if (!asked_) {
                asked_ = true;
                latencies.push_back(Milliseconds(SteadyClock::now() - ownedAt_).count());
            }
            XChangeProperty(display_, request.requestor, reply.property, utf8_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(content_.data()),
                            static_cast<int>(content_.size()));
        } else if (request.target == targets_) {
            const Atom offered[] = {targets_, utf8_};
            XChangeProperty(display_, request.requestor, reply.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(offered), 2);
        } else {
            reply.property = None;
        }
        XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display_);
    }

    Display* display_;
    Window window_;
    Atom clipboard_;
    Atom targets_;
    Atom utf8_;
    std::string content_;
    SteadyClock::time_point ownedAt_;
    bool asked_ = false;
};

// A watcher in a child process, its standard output read here.
class Watcher {
public:
    explicit Watcher(const char* kind) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::abort();
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/proc/self/exe", "penwright_capture_latency", "--watch", kind, nullptr);
            _exit(127);
        }
        close(fds[1]);
        output_ = fdopen(fds[0], "r");
        ready_ = line().rfind("ready", 0) == 0;
    }
    ~Watcher() {
        if (output_ != nullptr) {
            fclose(output_);
        }
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool ready() const { return ready_; }

    // utime + stime from /proc/PID/stat, in milliseconds.
    double cpuMilliseconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command name, which ends at the last ')': state is field 3.
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int index = 3; fields >> field && index <= 15; ++index) {
            if (index == 14 || index == 15) {
                ticks += std::stod(field);
            }
        }
        return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // Stops the watcher and returns its report line.
    std::string finish() {
        kill(pid_, SIGTERM);
        std::string result = line();
        int status = 0;
        waitpid(pid_, &status, 0);
        return result;
    }

private:
    std::string line() {
        char buffer[256] = {};
        if (output_ == nullptr || fgets(buffer, sizeof buffer, output_) == nullptr) {
            return {};
        }
        return buffer;
    }

    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    bool ready_ = false;
};

struct PhaseResult {
    int copies = 0;
    std::size_t requested = 0;
    std::size_t captured = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double cpuMs = 0;
    double tickMedianMs = 0;
    double tickMaxMs = 0;
    std::size_t history = 0;
    bool ran = false;
};

PhaseResult runPhase(const char* kind, int copies, std::chrono::microseconds spacing) {
    PhaseResult result;
    Watcher watcher(kind);
    if (!watcher.ready()) {
        watcher.finish();
        return result;
    }
    Copier copier;
    const double cpuBefore = watcher.cpuMilliseconds();
    auto next = SteadyClock::now();
    for (int i = 0; i < copies; ++i) {
        copier.copy(std::string(kind) + " copy " + std::to_string(i));
        next += spacing;
        copier.serveUntil(next);
    }
    // Time for the last reads and for the poll tick to have come round.
    copier.serveUntil(SteadyClock::now() + std::chrono::milliseconds(800));
    result.cpuMs = watcher.cpuMilliseconds() - cpuBefore;
    std::istringstream reportLine(watcher.finish());
    std::string word;
    reportLine >> word >> result.captured >> word >> result.tickMedianMs >> word >>
        result.tickMaxMs >> word >> result.history;
    result.copies = copies;
    result.requested = copier.latencies.size();
    result.medianMs = percentile(copier.latencies, 0.5);
    result.p95Ms = percentile(copier.latencies, 0.95);
    result.ran = true;
    return result;
}

// Only the copying client, for a watcher started elsewhere (the whole program): COPIES copies,
// SPACING microseconds apart, then a line with the copies made and how many were asked for.
int copyOnly(int copies, int spacingMicroseconds) {
    if (copies <= 0 || spacingMicroseconds <= 0) {
        return 64;
    }
    Copier copier;
    auto next = SteadyClock::now();
    for (int i = 0; i < copies && !stopRequested; ++i) {
        copier.copy("storm copy " + std::to_string(i));
        next += std::chrono::microseconds(spacingMicroseconds);
        copier.serveUntil(next);
    }
    copier.serveUntil(SteadyClock::now() + std::chrono::milliseconds(800));
    std::printf("copies %d requested %zu\n", copies, copier.latencies.size());
    return 0;
}

double ratio(double subject, double anchor) {
    return anchor > 0 ? subject / anchor : 0;
}

void printPhase(const char* title, const PhaseResult& anchor, const PhaseResult& subject) {
    std::printf("\n%s\n", title);
    std::printf("  %-8s %7s %9s %9s %9s %9s %12s %10s %10s %8s\n", "watcher", "copies", "requested",
                "captured", "median_ms", "p95_ms", "cpu/capt_ms", "tick_med", "tick_max",
                "history");
    for (const auto& [name, r] : {std::pair{"anchor", anchor}, std::pair{"subject", subject}}) {
        if (!r.ran) {
            std::printf("  %-8s did not start\n", name);
            continue;
        }
        std::printf("  %-8s %7d %9zu %9zu %9.3f %9.3f %12.3f %10.2f %10.2f %8zu\n", name, r.copies,
                    r.requested, r.captured, r.medianMs, r.p95Ms,
                    r.captured > 0 ? r.cpuMs / static_cast<double>(r.captured) : 0.0,
                    r.tickMedianMs, r.tickMaxMs, r.history);
    }
    const double anchorCpu =
        anchor.captured > 0 ? anchor.cpuMs / static_cast<double>(anchor.captured) : 0;
    const double subjectCpu =
        subject.captured > 0 ? subject.cpuMs / static_cast<double>(subject.captured) : 0;
    std::printf("  subject/anchor: median %.2fx, p95 %.2fx, cpu per capture %.2fx\n",
                ratio(subject.medianMs, anchor.medianMs), ratio(subject.p95Ms, anchor.p95Ms),
                ratio(subjectCpu, anchorCpu));
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    if (argc == 3 && std::strcmp(argv[1], "--watch") == 0) {
        return std::strcmp(argv[2], "anchor") == 0 ? watchAsAnchor() : watchAsSubject();
    }
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0) {
        return copyOnly(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    const int copies = argc > 1 ? std::atoi(argv[1]) : 200;
    const int stormSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) {
        std::fprintf(stderr, "no display: run inside tests/desktop/session.sh\n");
        return 77;
    }
    XCloseDisplay(probe);
    const auto paced = std::chrono::microseconds(20'000);
    const auto storm = std::chrono::microseconds(1'000);
    const PhaseResult pacedAnchor = runPhase("anchor", copies, paced);
    const PhaseResult pacedSubject = runPhase("subject", copies, paced);
    printPhase("copies 20 ms apart", pacedAnchor, pacedSubject);
    const PhaseResult stormAnchor = runPhase("anchor", stormSeconds * 1000, storm);
    const PhaseResult stormSubject = runPhase("subject", stormSeconds * 1000, storm);
    printPhase("storm: 1,000 copies a second (tick_*: lateness of a 50 ms timer on the "
               "watcher's loop, ms)",
               stormAnchor, stormSubject);
    return 0;
}
