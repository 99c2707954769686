#include "platform/linux/WlrProtocols.hpp"

#include <wayland-client.h>

namespace penwright::linux_platform::wlr {
namespace {

// Each message's `types` holds one entry per argument: the interface of an object or new_id
// argument, null for the others.
const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr};
const wl_interface* sourceType[] = {&dataControlSource};
const wl_interface* deviceAndSeatTypes[] = {&dataControlDevice, &wl_seat_interface};
const wl_interface* offerTypes[] = {&dataControlOffer};
const wl_interface* seatAndKeyboardTypes[] = {&wl_seat_interface, &virtualKeyboard};

const wl_message managerRequests[] = {
    {"create_data_source", "n", sourceType},
    {"get_data_device", "no", deviceAndSeatTypes},
    {"destroy", "", noTypes},
};
const wl_message deviceRequests[] = {
    {"set_selection", "?o", sourceType},
    {"destroy", "", noTypes},
    {"set_primary_selection", "2?o", sourceType},
};
const wl_message deviceEvents[] = {
    {"data_offer", "n", offerTypes},
    {"selection", "?o", offerTypes},
    {"finished", "", noTypes},
    {"primary_selection", "2?o", offerTypes},
};
const wl_message sourceRequests[] = {
    {"offer", "s", noTypes},
    {"destroy", "", noTypes},
};
const wl_message sourceEvents[] = {
    {"send", "sh", noTypes},
    {"cancelled", "", noTypes},
};
const wl_message offerRequests[] = {
    {"receive", "sh", noTypes},
    {"destroy", "", noTypes},
};
const wl_message offerEvents[] = {
    {"offer", "s", noTypes},
};
const wl_message keyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", seatAndKeyboardTypes},
};
const wl_message keyboardRequests[] = {
    {"keymap", "uhu", noTypes},
    {"key", "uuu", noTypes},
    {"modifiers", "uuuu", noTypes},
    {"destroy", "", noTypes},
};

// Request opcodes: each request's place in its interface.
enum : std::uint32_t { createDataSourceOp = 0, getDataDeviceOp = 1, managerDestroyOp = 2 };
enum : std::uint32_t { setSelectionOp = 0, deviceDestroyOp = 1 };
enum : std::uint32_t { offerOp = 0, sourceDestroyOp = 1 };
enum : std::uint32_t { receiveOp = 0, offerDestroyOp = 1 };
enum : std::uint32_t { createVirtualKeyboardOp = 0 };
enum : std::uint32_t { keymapOp = 0, keyOp = 1, modifiersOp = 2, keyboardDestroyOp = 3 };

std::uint32_t versionOf(wl_proxy* proxy) {
    return wl_proxy_get_version(proxy);
}

void destroy(wl_proxy* proxy, std::uint32_t opcode) {
    wl_proxy_marshal_flags(proxy, opcode, nullptr, versionOf(proxy), WL_MARSHAL_FLAG_DESTROY);
}

} // namespace

const wl_interface dataControlManager = {
    "zwlr_data_control_manager_v1", 2, 3, managerRequests, 0, nullptr};
const wl_interface dataControlDevice = {
    "zwlr_data_control_device_v1", 2, 3, deviceRequests, 4, deviceEvents};
const wl_interface dataControlSource = {
    "zwlr_data_control_source_v1", 1, 2, sourceRequests, 2, sourceEvents};
const wl_interface dataControlOffer = {
    "zwlr_data_control_offer_v1", 1, 2, offerRequests, 1, offerEvents};
const wl_interface virtualKeyboardManager = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                             keyboardManagerRequests,           0, nullptr};
const wl_interface virtualKeyboard = {"zwp_virtual_keyboard_v1", 1, 4,
                                      keyboardRequests,          0, nullptr};

void addListener(wl_proxy* proxy, const void* listener, void* data) {
    // libwayland reads the listener as a table of function pointers; it never writes it.
    wl_proxy_add_listener(proxy, reinterpret_cast<void (**)(void)>(const_cast<void*>(listener)),
                          data);
}

wl_proxy* createDataSource(wl_proxy* manager) {
    return wl_proxy_marshal_flags(manager, createDataSourceOp, &dataControlSource,
                                  versionOf(manager), 0, nullptr);
}

wl_proxy* getDataDevice(wl_proxy* manager, wl_seat* seat) {
    return wl_proxy_marshal_flags(manager, getDataDeviceOp, &dataControlDevice, versionOf(manager),
                                  0, nullptr, seat);
}

void destroyDataControlManager(wl_proxy* manager) {
    destroy(manager, managerDestroyOp);
}

void setSelection(wl_proxy* device, wl_proxy* source) {
    wl_proxy_marshal_flags(device, setSelectionOp, nullptr, versionOf(device), 0, source);
}

void destroyDataDevice(wl_proxy* device) {
    destroy(device, deviceDestroyOp);
}

void offerType(wl_proxy* source, const char* mimeType) {
    wl_proxy_marshal_flags(source, offerOp, nullptr, versionOf(source), 0, mimeType);
}

void destroyDataSource(wl_proxy* source) {
    destroy(source, sourceDestroyOp);
}

void receive(wl_proxy* offer, const char* mimeType, int fd) {
    wl_proxy_marshal_flags(offer, receiveOp, nullptr, versionOf(offer), 0, mimeType, fd);
}

void destroyDataOffer(wl_proxy* offer) {
    destroy(offer, offerDestroyOp);
}

wl_proxy* createVirtualKeyboard(wl_proxy* manager, wl_seat* seat) {
    return wl_proxy_marshal_flags(manager, createVirtualKeyboardOp, &virtualKeyboard,
                                  versionOf(manager), 0, seat, nullptr);
}

void destroyVirtualKeyboardManager(wl_proxy* manager) {
    // Version 1 of the manager has no destructor request: only our proxy goes.
    wl_proxy_destroy(manager);
}

void keymap(wl_proxy* keyboard, std::uint32_t format, int fd, std::uint32_t size) {
    wl_proxy_marshal_flags(keyboard, keymapOp, nullptr, versionOf(keyboard), 0, format, fd, size);
}

void key(wl_proxy* keyboard, std::uint32_t timeMs, std::uint32_t evdevCode, bool pressed) {
    wl_proxy_marshal_flags(keyboard, keyOp, nullptr, versionOf(keyboard), 0, timeMs, evdevCode,
                           pressed ? 1U : 0U);
}

void modifiers(wl_proxy* keyboard, std::uint32_t depressed, std::uint32_t latched,
               std::uint32_t locked, std::uint32_t group) {
    wl_proxy_marshal_flags(keyboard, modifiersOp, nullptr, versionOf(keyboard), 0, depressed,
                           latched, locked, group);
}

void destroyVirtualKeyboard(wl_proxy* keyboard) {
    destroy(keyboard, keyboardDestroyOp);
}

} // namespace penwright::linux_platform::wlr
