// What the wlroots clipboard and keyboard cost on a headless sway, each against the floor of
// any exchange with the compositor: a bare round trip (wl_display_sync) on a connection of the
// same kind, measured in the same run. Subjects: string() of a 1 KiB text another client
// serves, which goes through a pipe from that client: a child process of this program serving
// with our own pasteboard (it writes from its loop), then wl-copy (which starts a process to
// write each answer); setString() of 1 KiB, which
// returns once the compositor has it; postPasteShortcut() (nothing focused: the compositor
// drops the keys after taking them). Medians and 90th percentiles of ROUNDS each. Prints
// counts and times only.
//
//   tests/wayland/session.sh build/ci/tests/penwright_wayland_latency [ROUNDS]

#include "../desktop/LatencySummary.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/WaylandConnection.hpp"
#include "platform/linux/WlrDataControlPasteboard.hpp"
#include "platform/linux/WlrVirtualKeyboard.hpp"
#include "wayland/ChildProcess.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace penwright;
using namespace penwright::linux_platform;
using desktop_bench::millisecondsSince;
using desktop_bench::SteadyClock;
using desktop_bench::summarize;

namespace {

// Times `step` `rounds` times; false from a step stops with an empty list.
std::vector<double> time(int rounds, const std::function<bool()>& step) {
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const auto start = SteadyClock::now();
        if (!step()) {
            return {};
        }
        samples.push_back(millisecondsSince(start));
    }
    return samples;
}

// The serving client: takes the selection with `text` and answers reads until stopped.
[[noreturn]] void serve(const std::string& text) {
    GlibScheduler scheduler;
    auto connection = WaylandConnection::open(scheduler.context());
    auto pasteboard = connection ? WlrDataControlPasteboard::create(*connection) : nullptr;
    if (!pasteboard || !pasteboard->setString(text)) {
        _exit(1);
    }
    while (true) {
        scheduler.runUntil([] { return false; }, 3600);
    }
}

// Runs the loop until `ready`, at most 10 s.
bool await(GlibScheduler& scheduler, const std::function<bool()>& ready) {
    const auto ticker = scheduler.scheduleRepeating(0.02, [] {});
    const bool reached = scheduler.runUntil(ready, 10);
    scheduler.cancel(ticker);
    return reached;
}

void print(const char* name, const std::vector<double>& samples, double anchor) {
    const auto summary = summarize(samples);
    std::printf("%-22s n=%-5zu median %8.3f ms  p90 %8.3f ms  ratio %6.1f\n", name, samples.size(),
                summary.median, summary.p90, anchor > 0 ? summary.median / anchor : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string text(1024, 'c');
    // Forked before this process has any connection or loop of its own.
    const pid_t server = fork();
    if (server == 0) {
        serve(text);
    }
    GlibScheduler scheduler;
    auto clipboardConnection = WaylandConnection::open(scheduler.context());
    auto keyboardConnection = WaylandConnection::open(scheduler.context());
    if (!clipboardConnection || !keyboardConnection) {
        std::fprintf(stderr, "no Wayland compositor: run inside tests/wayland/session.sh\n");
        return 1;
    }
    auto pasteboard = WlrDataControlPasteboard::create(*clipboardConnection);
    WlrVirtualKeyboard keyboard(*keyboardConnection);
    if (!pasteboard || keyboard.state() != WlrVirtualKeyboard::State::ready) {
        std::fprintf(stderr, "the compositor offers no data-control or virtual keyboard\n");
        return 1;
    }
    const auto readText = [&] {
        const auto read = pasteboard->string();
        return read && read->size() == text.size();
    };

    const auto roundTrips =
        time(rounds, [&] { return clipboardConnection->roundtrip(std::chrono::seconds(1)); });
    const double anchor = summarize(roundTrips).median;
    // The child may have copied before we connected: wait for its text, not for a change.
    const auto ownReads =
        await(scheduler, readText) ? time(rounds, readText) : std::vector<double>{};
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    // Another client's selection from wl-copy.
    std::vector<double> wlCopyReads;
    {
        wayland_test::ChildProcess other({"wl-copy", "--foreground", "--type", "text/plain"}, text);
        if (await(scheduler, readText)) {
            wlCopyReads = time(rounds, readText);
        }
    }
    const auto writes = time(rounds, [&] { return pasteboard->setString(text); });
    const auto keys = time(rounds, [&] { return keyboard.postPasteShortcut(); });

    std::printf("rounds %d\n", rounds);
    print("round trip (anchor)", roundTrips, anchor);
    print("read 1 KiB (our loop)", ownReads, anchor);
    print("read 1 KiB (wl-copy)", wlCopyReads, anchor);
    print("write 1 KiB", writes, anchor);
    print("paste keystroke", keys, anchor);
    return ownReads.empty() || wlCopyReads.empty() || writes.empty() || keys.empty() ? 1 : 0;
}
