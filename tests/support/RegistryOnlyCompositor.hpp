#pragma once

#include "platform/linux/CompositorGlobals.hpp"

#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

namespace penwright::test_support {

// A compositor's registry and nothing else: libwayland-server in this process, on a thread of
// its own, advertising globals whose interfaces exist only by name. Its socket is created in
// $XDG_RUNTIME_DIR.
class RegistryOnlyCompositor {
public:
    explicit RegistryOnlyCompositor(const std::vector<linux_platform::CompositorGlobal>& globals)
        : display_(wl_display_create()) {
        for (const auto& global : globals) {
            names_.push_back(global.interface);
        }
        // Filled after the names: their texts no longer move.
        interfaces_.reserve(globals.size());
        for (std::size_t i = 0; i < globals.size(); ++i) {
            interfaces_.push_back(wl_interface{
                names_[i].c_str(), static_cast<int>(globals[i].version), 0, nullptr, 0, nullptr});
        }
        for (wl_interface& interface : interfaces_) {
            wl_global_create(display_, &interface, interface.version, nullptr, bind);
        }
        if (const char* name = wl_display_add_socket_auto(display_)) {
            socket_ = name;
        }
        stop_ = eventfd(0, EFD_CLOEXEC);
        stopSource_ = wl_event_loop_add_fd(wl_display_get_event_loop(display_), stop_,
                                           WL_EVENT_READABLE, terminate, display_);
        thread_ = std::thread([this] { wl_display_run(display_); });
    }
    ~RegistryOnlyCompositor() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
        thread_.join();
        wl_event_source_remove(stopSource_); // the display frees only its own sources
        wl_display_destroy(display_);
        ::close(stop_);
    }
    RegistryOnlyCompositor(const RegistryOnlyCompositor&) = delete;
    RegistryOnlyCompositor& operator=(const RegistryOnlyCompositor&) = delete;

    // Empty when no socket could be created.
    const std::string& socket() const { return socket_; }

private:
    static void bind(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
        // Nothing binds in the probes; a client that did gets an object without requests.
        wl_resource_create(client, &wl_callback_interface, static_cast<int>(version), id);
    }
    static int terminate(int, std::uint32_t, void* display) {
        wl_display_terminate(static_cast<wl_display*>(display));
        return 0;
    }

    wl_display* display_;
    std::vector<std::string> names_;
    std::vector<wl_interface> interfaces_;
    std::string socket_;
    int stop_ = -1;
    wl_event_source* stopSource_ = nullptr;
    std::thread thread_;
};

} // namespace penwright::test_support
