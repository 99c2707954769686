// What detecting the session costs at start, against the floors it is built from, measured in
// the same run: one D-Bus round trip to the bus daemon (anchor for the session-bus probe) and
// libwayland's own blocking registry round trip (anchor for the globals probe), against a
// compositor registry served in this process (libwayland-server, sway's globals). Each step
// runs ROUNDS times (default 200); prints medians and 90th percentiles in milliseconds and the
// ratios of the medians. Run it where a session bus is, e.g.
//
//   tests/desktop/session.sh build/ci/tests/penwright_session_probe_bench [ROUNDS]

#include "bench/desktop/LatencySummary.hpp"
#include "platform/linux/CompositorGlobals.hpp"
#include "platform/linux/SessionBusProbe.hpp"
#include "platform/linux/SessionDetection.hpp"
#include "support/RegistryOnlyCompositor.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gio/gio.h>
#include <string>
#include <vector>
#include <wayland-client.h>

namespace {

using namespace penwright;
using namespace penwright::desktop_bench;
using namespace std::chrono_literals;

// Runs the step once untimed, then `rounds` more times, each timed on the steady clock in
// milliseconds; `main` keeps `rounds` at one or more, so the summary never gets an empty sample
// list.
Summary measure(int rounds, const std::function<void()>& step) {
    step(); // warm: connections, caches
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const auto start = SteadyClock::now();
        step();
        samples.push_back(millisecondsSince(start));
    }
    return summarize(std::move(samples));
}

// The ratio is this row's median over the anchor's; an anchor median of zero prints 0.0 instead of
// dividing. The anchor rows pass themselves as anchor, so they always show 1.0x.
void report(const char* name, const Summary& summary, const Summary& anchor) {
    std::printf("%-44s median %7.3f ms  p90 %7.3f ms  %5.1fx anchor\n", name, summary.median,
                summary.p90, anchor.median > 0 ? summary.median / anchor.median : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // No argument gives 200 rounds; a non-numeric or negative one (atoi gives 0 or less) is raised
    // to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        std::fprintf(stderr, "no session bus\n");
        // Exits with 77 rather than 1, so a run without a session bus can be told apart from a
        // failed one.
        return 77;
    }
    // mkdtemp replaces the XXXXXX in place, so afterwards `pattern` holds the created folder's
    // path, which is removed at the end.
    char pattern[] = "/tmp/penwright-bench-runtime-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    ::setenv("XDG_RUNTIME_DIR", pattern, 1);
    int status = 0;
    {
        // XDG_RUNTIME_DIR is set first because libwayland puts a server's socket there and
        // resolves a client's socket name against it. The compositor lives in this block so it is
        // destroyed before its folder is removed.
        test_support::RegistryOnlyCompositor compositor({{"wl_compositor", 4},
                                                         {"wl_seat", 7},
                                                         {"zwlr_layer_shell_v1", 4},
                                                         {"zwlr_data_control_manager_v1", 2},
                                                         {"zwp_virtual_keyboard_manager_v1", 1}});
        const std::string socket = compositor.socket();

        // One NameHasOwner call to the bus daemon per round; a failed call still counts as a
        // sample, and its reply is only released when there is one.
        const Summary busTrip = measure(rounds, [bus] {
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"),
                G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
            if (reply != nullptr) {
                g_variant_unref(reply);
            }
        });
        // Each round pays for a new connection, the registry request, one blocking round trip and
        // the disconnect.
        const Summary waylandTrip = measure(rounds, [&socket] {
            wl_display* display = wl_display_connect(socket.c_str());
            if (display != nullptr) {
                wl_registry* registry = wl_display_get_registry(display);
                wl_display_roundtrip(display);
                wl_registry_destroy(registry);
                wl_display_disconnect(display);
            }
        });
        // These two rows differ only in the flag passed, reported below as the X11 and the Wayland
        // probe.
        const Summary x11Probe = measure(rounds, [bus] {
            linux_platform::probeSessionBus(bus, false, linux_platform::sessionProbeTimeout);
        });
        const Summary waylandProbe = measure(rounds, [bus] {
            linux_platform::probeSessionBus(bus, true, linux_platform::sessionProbeTimeout);
        });
        // `listed` turns false once any call returns no value, and then the program exits with 1
        // after printing.
        bool listed = true;
        const Summary globals = measure(rounds, [&socket, &listed] {
            listed = listed && linux_platform::listCompositorGlobals(
                                   socket, linux_platform::sessionProbeTimeout)
                                   .has_value();
        });
        // The environment a sway session would set, with WAYLAND_DISPLAY naming the in-process
        // compositor, so the whole detection uses that compositor and the real bus.
        const linux_platform::EnvironmentMap sway{{"XDG_SESSION_TYPE", "wayland"},
                                                  {"WAYLAND_DISPLAY", socket},
                                                  {"XDG_CURRENT_DESKTOP", "sway"}};
        const Summary detection =
            measure(rounds, [&sway, bus] { linux_platform::detectSession(sway, bus); });

        std::printf("%d rounds each\n", rounds);
        report("anchor: D-Bus round trip (NameHasOwner)", busTrip, busTrip);
        report("session bus probe, X11 (launcher only)", x11Probe, busTrip);
        report("session bus probe, Wayland (+ portal)", waylandProbe, busTrip);
        report("anchor: wl_display_roundtrip, new connection", waylandTrip, waylandTrip);
        report("registry globals probe", globals, waylandTrip);
        report("whole detection on sway (vs bus anchor)", detection, busTrip);
        // Every row is printed before this check, so a failed globals probe still shows its
        // timings.
        if (!listed) {
            std::fprintf(stderr, "the globals probe failed\n");
            status = 1;
        }
    }
    std::filesystem::remove_all(pattern);
    // Releases the reference that g_bus_get_sync returned.
    g_object_unref(bus);
    return status;
}
