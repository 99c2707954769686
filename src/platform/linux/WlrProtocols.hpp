#pragma once

#include <cstdint>

struct wl_interface;
struct wl_proxy;
struct wl_seat;

// The wlroots clipboard (data-control) and virtual keyboard protocols, client side: their
// interface tables, written here by hand from the protocols' published descriptions, and one
// small function per request we make. Objects are plain proxies.
namespace penwright::linux_platform::wlr {

extern const wl_interface dataControlManager;
extern const wl_interface dataControlDevice;
extern const wl_interface dataControlSource;
extern const wl_interface dataControlOffer;
extern const wl_interface virtualKeyboardManager;
extern const wl_interface virtualKeyboard;

// Event listeners, in each interface's event order.
struct DataControlDeviceListener {
    void (*dataOffer)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*selection)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*finished)(void* data, wl_proxy* device);
    void (*primarySelection)(void* data, wl_proxy* device, wl_proxy* offer);
};
struct DataControlSourceListener {
    void (*send)(void* data, wl_proxy* source, const char* mimeType, std::int32_t fd);
    void (*cancelled)(void* data, wl_proxy* source);
};
struct DataControlOfferListener {
    void (*offer)(void* data, wl_proxy* offer, const char* mimeType);
};

// Listens to `proxy`'s events with `listener`, which must outlive it.
void addListener(wl_proxy* proxy, const void* listener, void* data);

wl_proxy* createDataSource(wl_proxy* manager);
wl_proxy* getDataDevice(wl_proxy* manager, wl_seat* seat);
void destroyDataControlManager(wl_proxy* manager);
void setSelection(wl_proxy* device, wl_proxy* source); // source may be null: no selection
void destroyDataDevice(wl_proxy* device);
void offerType(wl_proxy* source, const char* mimeType);
void destroyDataSource(wl_proxy* source);
void receive(wl_proxy* offer, const char* mimeType, int fd);
void destroyDataOffer(wl_proxy* offer);

wl_proxy* createVirtualKeyboard(wl_proxy* manager, wl_seat* seat);
void destroyVirtualKeyboardManager(wl_proxy* manager);
inline constexpr std::uint32_t keymapFormatXkbV1 = 1;
void keymap(wl_proxy* keyboard, std::uint32_t format, int fd, std::uint32_t size);
void key(wl_proxy* keyboard, std::uint32_t timeMs, std::uint32_t evdevCode, bool pressed);
void modifiers(wl_proxy* keyboard, std::uint32_t depressed, std::uint32_t latched,
               std::uint32_t locked, std::uint32_t group);
void destroyVirtualKeyboard(wl_proxy* keyboard);

} // namespace penwright::linux_platform::wlr
