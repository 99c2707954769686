#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_proxy;
struct wl_interface;
typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace penwright::linux_platform {

// One connection to the Wayland compositor, serviced by the GLib main loop: its events are
// read and dispatched to the listeners of our objects as they arrive, and requests are flushed
// before the loop sleeps. Code that must wait for the compositor (a clipboard read) waits here,
// with a deadline, handling the connection's events meanwhile: listeners may therefore run
// during such a wait and must only record state or schedule work.
//
// A protocol error (a request the compositor refuses) ends the connection for good: every wait
// then returns at once and failed() answers true.
class WaylandConnection {
public:
    struct Global {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };

    static constexpr std::chrono::milliseconds defaultStartTimeout{2000};

    // Absent when no compositor answers ($WAYLAND_DISPLAY unset or refused) within `timeout`.
    static std::unique_ptr<WaylandConnection>
    open(GMainContext* context = nullptr, std::chrono::milliseconds timeout = defaultStartTimeout);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    ::wl_display* display() const { return display_; }
    GMainContext* context() const { return context_; }
    // The first seat the compositor announced; null when none.
    ::wl_seat* seat() const { return seat_; }
    const std::vector<Global>& globals() const { return globals_; }
    std::optional<Global> global(std::string_view interface) const;
    // Binds the global offering `interface` at the lower of its version and `maxVersion`; null
    // when the compositor offers none.
    wl_proxy* bind(const wl_interface& interface, std::uint32_t maxVersion);

    void flush();
    // Waits until `fd` is readable, `deadline` passes or the connection fails, handling the
    // connection's events meanwhile; true when `fd` is readable. With `fd` -1, returns once a
    // batch of events was handled (or at the deadline): the caller checks what it waits for.
    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline);
    // Waits until the compositor has handled every request sent so far and we every event it
    // sent before; false when it did not answer within `timeout` or the connection failed.
    bool roundtrip(std::chrono::milliseconds timeout);
    bool failed() const;

    // The main loop's side (the GLib source): prepareToRead() answers false when events are
    // queued already (dispatch them, no read), true when a read was announced (or the connection
    // is dead); finishRead() reads when `readable` and answers whether events may have arrived.
    bool prepareToRead();
    bool finishRead(bool readable);
    void dispatchPending();

private:
    WaylandConnection(::wl_display* display, GMainContext* context);
    static void announce(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void withdraw(void* data, wl_registry* registry, std::uint32_t name);
    // Announces our intent to read; false when events were already queued (dispatch them first).
    bool beginRead();

    ::wl_display* display_;
    GMainContext* context_;
    wl_registry* registry_ = nullptr;
    ::wl_seat* seat_ = nullptr;
    std::vector<Global> globals_;
    GSource* source_ = nullptr;
    bool reading_ = false;
};

} // namespace penwright::linux_platform
