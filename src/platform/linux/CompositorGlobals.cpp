/*
 * Lists a Wayland compositor's globals over a private connection: it asks for the registry, then
 * queues a sync callback behind that request. Registry events append each advertised global to a
 * RoundTrip, and the callback marks it done. dispatchUntilDone drives the read loop against one
 * deadline, in place of libwayland's blocking round trip. The list then feeds familyFromGlobals
 * and applyCompositorGlobals, which look only at interface names.
 */
#include "platform/linux/CompositorGlobals.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <string_view>
#include <wayland-client.h>

namespace penwright::linux_platform {
namespace {

using Clock = std::chrono::steady_clock;

// Shared by both listeners through their user-data pointer; it lives on listCompositorGlobals'
// stack, and both proxies are destroyed before that function returns.
struct RoundTrip {
    std::vector<CompositorGlobal> globals;
    bool done = false;
};

void onGlobal(void* data, wl_registry*, std::uint32_t, const char* interface,
              std::uint32_t version) {
    // Every global event appends, duplicates included; the numeric registry name is dropped
    // because nothing is bound later.
    static_cast<RoundTrip*>(data)->globals.push_back({interface, version});
}

// Removals are ignored: the list is a snapshot taken during one round trip.
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

// The compositor answers the sync only after the requests sent before it, so by now the registry
// has announced its globals.
void onDone(void* data, wl_callback*, std::uint32_t) {
    static_cast<RoundTrip*>(data)->done = true;
}

const wl_callback_listener doneListener{onDone};

// Reads and dispatches events until the sync callback fired; false on an error or when the
// deadline passed first. wl_display_roundtrip would wait for ever on a compositor that hangs.
bool dispatchUntilDone(wl_display* display, const RoundTrip& state, Clock::time_point deadline) {
    while (!state.done) {
        // A non-zero result means events are already queued; they must be dispatched before a read
        // can be prepared, so the loop dispatches and tries again.
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
            continue;
        }
        // EAGAIN only means the socket buffer is full; the wait goes ahead and the rest is flushed
        // on the next pass.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        // Rounded down to whole milliseconds, so less than one millisecond left counts as expired.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        // Every exit after a prepared read must cancel it or read. An interrupted poll retries
        // with a freshly computed wait, while a timeout (zero) or other error gives up.
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

bool offers(const std::vector<CompositorGlobal>& globals, std::string_view interface) {
    return std::any_of(globals.begin(), globals.end(), [&](const CompositorGlobal& global) {
        return global.interface == interface;
    });
}

} // namespace

std::optional<std::vector<CompositorGlobal>>
listCompositorGlobals(const std::string& display, std::chrono::milliseconds timeout) {
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
        return std::nullopt;
    }
    // A socket name is looked up in $XDG_RUNTIME_DIR; without it libwayland only complains.
    if (!display.starts_with('/') && std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        return std::nullopt;
    }
    // Taken before connecting, so the time spent connecting counts against `timeout` too.
    const auto deadline = Clock::now() + timeout;
    // An empty name passes null, which lets libwayland choose the socket itself.
    wl_display* connection = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (connection == nullptr) {
        return std::nullopt;
    }
    RoundTrip state;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &registryListener, &state);
    wl_callback* done = wl_display_sync(connection);
    wl_callback_add_listener(done, &doneListener, &state);
    const bool answered = dispatchUntilDone(connection, state, deadline);
    // Torn down in reverse order of creation before disconnecting, on success and failure alike.
    wl_callback_destroy(done);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    if (!answered) {
        return std::nullopt;
    }
    return std::move(state.globals);
}

std::optional<CompositorFamily> familyFromGlobals(const std::vector<CompositorGlobal>& globals) {
    // Plasma's own shell and output protocols: sway 1.7 offers org_kde_kwin_idle and
    // org_kde_kwin_server_decoration_manager too, so "org_kde_" alone says nothing.
    const bool kde = std::any_of(globals.begin(), globals.end(), [](const CompositorGlobal& g) {
        return std::string_view(g.interface).starts_with("org_kde_plasma_") ||
               g.interface == "kde_output_device_v2";
    });
    if (kde) {
        return CompositorFamily::kwin;
    }
    if (offers(globals, "zwlr_layer_shell_v1")) {
        return CompositorFamily::wlroots;
    }
    if (offers(globals, "gtk_shell1")) {
        return CompositorFamily::mutter;
    }
    return std::nullopt;
}

void applyCompositorGlobals(SessionFacts& facts, const std::vector<CompositorGlobal>& globals) {
    // Both flags are overwritten on each call: true only when the global is offered now.
    facts.dataControl = offers(globals, "zwlr_data_control_manager_v1");
    facts.virtualKeyboard = offers(globals, "zwp_virtual_keyboard_manager_v1");
    if (auto family = familyFromGlobals(globals)) {
        facts.compositor = *family;
    } else if (facts.compositor == CompositorFamily::unknown) {
        facts.compositor = CompositorFamily::other;
    }
}

} // namespace penwright::linux_platform
