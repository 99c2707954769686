/*
 * Posts synthetic Control shortcuts to the focused window through a virtual keyboard created on
 * the Wayland seat. The constructor binds the manager, creates the keyboard and uploads a keymap
 * compiled by xkbcommon, then does a roundtrip to learn whether the compositor refused it. The
 * outcome is kept in state_. Each posting sends its strokes with explicit modifier updates and
 * roundtrips again. state() turns a failed connection into refused at any later call, and every
 * posting checks it first.
 */
#include "platform/linux/WlrVirtualKeyboard.hpp"

#include "platform/linux/WaylandConnection.hpp"
#include "platform/linux/WlrProtocols.hpp"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace penwright::linux_platform {
namespace {

// Linux input (evdev) codes, which the protocol's keys are; xkb keycodes are these plus 8.
constexpr std::uint32_t controlKey = 29;
constexpr std::uint32_t aKey = 30;
constexpr std::uint32_t vKey = 47;
constexpr std::uint32_t backSpaceKey = 14;

// Truncated to 32 bits, so the value wraps after about 49.7 days of steady-clock time. Each key
// event reads the clock anew.
std::uint32_t nowMs() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

bool WlrVirtualKeyboard::available(const WaylandConnection& connection) {
    return connection.seat() != nullptr && connection.global(wlr::virtualKeyboardManager.name);
}

WlrVirtualKeyboard::WlrVirtualKeyboard(WaylandConnection& connection,
                                       std::chrono::milliseconds timeout)
    : connection_(connection), timeout_(timeout) {
    if (!available(connection_)) {
        return;
    }
    manager_ = connection_.bind(wlr::virtualKeyboardManager, 1);
    // A failed bind leaves state_ at its default, notOffered, as does a missing protocol or seat.
    if (manager_ == nullptr) {
        return;
    }
    // Created before the keymap, because uploadKeymap sends the keymap on keyboard_.
    keyboard_ = wlr::createVirtualKeyboard(manager_, connection_.seat());
    // The keyboard proxy is kept on this path and destroyed by the destructor.
    if (!uploadKeymap()) {
        state_ = State::noKeymap;
        return;
    }
    // A refusal arrives as a protocol error: wait for the compositor's answer.
    connection_.roundtrip(timeout_);
    // failed() belongs to the whole connection, so any protocol error on it during the roundtrip
    // counts as a refusal.
    state_ = connection_.failed() ? State::refused : State::ready;
}

WlrVirtualKeyboard::~WlrVirtualKeyboard() {
    if (keyboard_ != nullptr) {
        wlr::destroyVirtualKeyboard(keyboard_);
    }
    if (manager_ != nullptr) {
        wlr::destroyVirtualKeyboardManager(manager_);
    }
    // Sends the destroy requests now instead of leaving them buffered on the connection.
    connection_.flush();
}

bool WlrVirtualKeyboard::uploadKeymap() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) {
        return false;
    }
    // The keyboard's evdev codes are read through this fixed layout, not the user's.
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    bool uploaded = false;
    if (text != nullptr) {
        const xkb_mod_index_t control = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
        // The mask is the bit at Control's index, so index 2 gives 4. A missing Control modifier
        // gives 0, which stops the upload below.
        controlMask_ = control == XKB_MOD_INVALID ? 0 : 1U << control;
        // The compositor maps the keymap from a file: its size counts the terminating NUL.
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("penwright-keymap", MFD_CLOEXEC);
        std::size_t written = 0;
        // Partial writes are continued. A write of zero or an error ends the loop with written
        // short of size, so nothing is uploaded.
        while (fd >= 0 && written < size) {
            const ssize_t count = write(fd, text + written, size - written);
            if (count <= 0) {
                break;
            }
            written += static_cast<std::size_t>(count);
        }
        // Uploads only a complete file and only when Control can be expressed in the modifiers
        // events.
        if (fd >= 0 && written == size && controlMask_ != 0) {
            // libwayland sends a duplicate of the descriptor: ours can go at once.
            wlr::keymap(keyboard_, wlr::keymapFormatXkbV1, fd, static_cast<std::uint32_t>(size));
            uploaded = true;
        }
        // Closed on every path where memfd_create succeeded, uploaded or not.
        if (fd >= 0) {
            close(fd);
        }
        std::free(text);
    }
    if (keymap != nullptr) {
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    return uploaded;
}

// Only ready can change here. The other states are final once the constructor sets them.
WlrVirtualKeyboard::State WlrVirtualKeyboard::state() {
    if (state_ == State::ready && connection_.failed()) {
        state_ = State::refused;
    }
    return state_;
}

bool WlrVirtualKeyboard::postPasteShortcut() {
    return post({{vKey, true}});
}

bool WlrVirtualKeyboard::postClearShortcut() {
    // Ctrl+A selects everything, then a plain BackSpace deletes the selection.
    return post({{aKey, true}, {backSpaceKey, false}});
}

bool WlrVirtualKeyboard::post(std::initializer_list<Stroke> strokes) {
    // Nothing is sent when the keyboard is not ready.
    if (state() != State::ready) {
        return false;
    }
    // Nothing of ours held: the keys below are the only modifiers the application sees.
    wlr::modifiers(keyboard_, 0, 0, 0, 0);
    for (const Stroke& stroke : strokes) {
        if (stroke.withControl) {
            wlr::key(keyboard_, nowMs(), controlKey, true);
            // Control is pressed first, then announced in the modifier state, so the next key
            // arrives with Control applied.
            wlr::modifiers(keyboard_, controlMask_, 0, 0, 0);
        }
        wlr::key(keyboard_, nowMs(), stroke.evdevCode, true);
        wlr::key(keyboard_, nowMs(), stroke.evdevCode, false);
        if (stroke.withControl) {
            wlr::key(keyboard_, nowMs(), controlKey, false);
            // Clearing the modifiers after Control's release lets a following stroke, such as
            // BackSpace, go without Control.
            wlr::modifiers(keyboard_, 0, 0, 0, 0);
        }
    }
    // Bounded: the answer shows the compositor took the keys (or refused them).
    connection_.roundtrip(timeout_);
    // A refusal that arrived during the roundtrip turns this posting's result into false.
    return state() == State::ready;
}

} // namespace penwright::linux_platform
