/*
 * Connects to the Wayland compositor and drives its socket from a GLib source, following
 * libwayland's prepare-read, read and dispatch cycle both in the main loop and in blocking waits.
 * open connects, records every announced global, waits one roundtrip for the announcements and
 * binds the first seat. The source's prepare announces a read and flushes, check reads or cancels,
 * and dispatch runs the queued listeners; waitReadable and roundtrip run the same cycle themselves
 * with poll and a deadline. reading_ records an announced read, so each prepare is paired with
 * exactly one read or cancel, the destructor included.
 */
#include "platform/linux/WaylandConnection.hpp"

#include <algorithm>
#include <cerrno>
#include <glib.h>
#include <poll.h>
#include <wayland-client.h>

namespace penwright::linux_platform {
namespace {

// A GSource that polls the connection's socket; reading follows libwayland's
// prepare_read / read_events / dispatch_pending protocol, so that no event is read twice or
// left unread while the loop sleeps.
struct WaylandSource {
    // base must come first: g_source_new allocates the whole struct and the callbacks cast the
    // GSource pointer back to it.
    GSource base;
    GPollFD poll;
    WaylandConnection* connection;
};

gboolean prepare(GSource* source, gint* timeout) {
    *timeout = -1;
    // TRUE tells GLib to dispatch without polling, which happens when events are already queued;
    // otherwise it polls the socket with no timeout.
    return reinterpret_cast<WaylandSource*>(source)->connection->prepareToRead() ? FALSE : TRUE;
}

gboolean check(GSource* source) {
    auto* wayland = reinterpret_cast<WaylandSource*>(source);
    // Errors and hang-ups count as readable, so the announced read is carried out and not
    // cancelled.
    const bool readable = (wayland->poll.revents & (G_IO_IN | G_IO_ERR | G_IO_HUP)) != 0;
    const bool read = wayland->connection->finishRead(readable);
    if (wayland->connection->failed() && wayland->poll.fd >= 0) {
        // A dead connection's socket stays readable: polling it would spin the loop.
        g_source_remove_poll(source, &wayland->poll);
        wayland->poll.fd = -1;
    }
    // The result tells GLib whether dispatch should run.
    return read ? TRUE : FALSE;
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
    reinterpret_cast<WaylandSource*>(source)->connection->dispatchPending();
    return G_SOURCE_CONTINUE;
}

// No finalize: the connection owns and destroys the source itself.
GSourceFuncs waylandSourceFuncs = {prepare, check, dispatch, nullptr, nullptr, nullptr};

// data points at roundtrip's local flag, valid because the callback is destroyed before roundtrip
// returns.
void callbackDone(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}
const wl_callback_listener callbackListener = {callbackDone};

} // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::open(GMainContext* context,
                                                           std::chrono::milliseconds timeout) {
    ::wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display, context));
    connection->registry_ = wl_display_get_registry(display);
    // Static, because libwayland keeps the listener pointer for the registry's whole life.
    static const wl_registry_listener registryListener = {&WaylandConnection::announce,
                                                          &WaylandConnection::withdraw};
    wl_registry_add_listener(connection->registry_, &registryListener, connection.get());
    // One roundtrip collects the initial globals; on failure the unique_ptr's destructor
    // disconnects.
    if (!connection->roundtrip(timeout)) {
        return nullptr;
    }
    // The seat is bound at version 1 only.
    if (const auto seat = connection->global("wl_seat")) {
        connection->seat_ = static_cast<::wl_seat*>(
            wl_registry_bind(connection->registry_, seat->name, &wl_seat_interface, 1));
    }
    return connection;
}

WaylandConnection::WaylandConnection(::wl_display* display, GMainContext* context)
    : display_(display), context_(context ? context : g_main_context_get_thread_default()) {
    // Sized to WaylandSource so the poll record and back-pointer live inside the GSource
    // allocation.
    source_ = g_source_new(&waylandSourceFuncs, sizeof(WaylandSource));
    auto* wayland = reinterpret_cast<WaylandSource*>(source_);
    wayland->connection = this;
    wayland->poll.fd = wl_display_get_fd(display_);
    wayland->poll.events = G_IO_IN | G_IO_ERR | G_IO_HUP;
    g_source_add_poll(source_, &wayland->poll);
    g_source_attach(source_, context_);
}

WaylandConnection::~WaylandConnection() {
    // The source goes first so no GLib callback reaches this object during teardown; an announced
    // read is cancelled before disconnecting, keeping libwayland's reader count balanced.
    g_source_destroy(source_);
    g_source_unref(source_);
    if (reading_) {
        wl_display_cancel_read(display_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    wl_display_disconnect(display_);
}

void WaylandConnection::announce(void* data, wl_registry*, std::uint32_t name,
                                 const char* interface, std::uint32_t version) {
    // The interface name is copied into a std::string, since libwayland's pointer does not outlive
    // the event.
    static_cast<WaylandConnection*>(data)->globals_.push_back(Global{name, interface, version});
}

void WaylandConnection::withdraw(void* data, wl_registry*, std::uint32_t name) {
    // Withdrawing a name never recorded leaves the list unchanged.
    std::erase_if(static_cast<WaylandConnection*>(data)->globals_,
                  [&](const Global& global) { return global.name == name; });
}

std::optional<WaylandConnection::Global>
WaylandConnection::global(std::string_view interface) const {
    // The first match wins, so with two globals of one interface the earlier announced is used.
    const auto it = std::find_if(globals_.begin(), globals_.end(), [&](const Global& global) {
        return global.interface == interface;
    });
    if (it == globals_.end()) {
        return std::nullopt;
    }
    return *it;
}

wl_proxy* WaylandConnection::bind(const wl_interface& interface, std::uint32_t maxVersion) {
    const auto offered = global(interface.name);
    // No bind is sent once the connection has failed.
    if (!offered || failed()) {
        return nullptr;
    }
    // A global offered at version 3 with maxVersion 2 is bound at version 2.
    return static_cast<wl_proxy*>(wl_registry_bind(registry_, offered->name, &interface,
                                                   std::min(offered->version, maxVersion)));
}

bool WaylandConnection::failed() const {
    return wl_display_get_error(display_) != 0;
}

void WaylandConnection::flush() {
    wl_display_flush(display_);
}

void WaylandConnection::dispatchPending() {
    wl_display_dispatch_pending(display_);
}

// Repeat calls while a read is announced do nothing; wl_display_prepare_read fails when events are
// already queued.
bool WaylandConnection::beginRead() {
    if (reading_) {
        return true;
    }
    if (wl_display_prepare_read(display_) != 0) {
        return false;
    }
    reading_ = true;
    return true;
}

bool WaylandConnection::prepareToRead() {
    if (failed()) {
        return true; // nothing to dispatch, nothing to read
    }
    if (!beginRead()) {
        return false;
    }
    // Flushed after announcing, so pending requests reach the compositor before the loop sleeps.
    flush();
    return true;
}

bool WaylandConnection::finishRead(bool readable) {
    // Nothing was announced (events were queued, or the connection failed), so there is nothing to
    // read or cancel.
    if (!reading_) {
        return false;
    }
    reading_ = false;
    if (readable) {
        wl_display_read_events(display_);
        return true;
    }
    wl_display_cancel_read(display_);
    return false;
}

bool WaylandConnection::waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    while (!failed()) {
        // Events already queued: dispatch them and try to announce again.
        if (!beginRead()) {
            dispatchPending();
            continue;
        }
        // A flush that would block leaves requests unsent, so POLLOUT is watched too and the flush
        // retried on the next pass.
        const bool flushed = wl_display_flush(display_) >= 0 || errno != EAGAIN;
        pollfd descriptors[2] = {{wl_display_get_fd(display_),
                                  static_cast<short>(flushed ? POLLIN : POLLIN | POLLOUT), 0},
                                 {fd, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Negative time left is clamped to zero: 1500 ms left gives a 1500 ms poll; with fd -1
        // only the Wayland socket is watched.
        const int ready =
            ::poll(descriptors, fd >= 0 ? 2 : 1, static_cast<int>(std::max<long>(left.count(), 0)));
        // Every pass completes its announced read, so the next pass can announce again.
        finishRead(ready > 0 && (descriptors[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0);
        dispatchPending();
        if (ready > 0 && fd >= 0 && descriptors[1].revents != 0) {
            return true;
        }
        // An interrupted poll just loops; a passed deadline ends the wait.
        if ((ready < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (fd < 0 && ready > 0) {
            return false; // events handled: the caller checks what it waits for
        }
    }
    return false;
}

bool WaylandConnection::roundtrip(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool done = false;
    // The sync callback fires only after the compositor has handled every earlier request, so
    // waiting for it completes the roundtrip.
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &callbackListener, &done);
    while (!done && !failed() && std::chrono::steady_clock::now() < deadline) {
        // With fd -1 each call returns after a batch of events, so done is checked again between
        // batches.
        waitReadable(-1, deadline);
    }
    // A late answer to a destroyed callback is dropped by libwayland.
    wl_callback_destroy(callback);
    return done && !failed();
}

} // namespace penwright::linux_platform
