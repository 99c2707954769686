/*
 * A background thread with its own X connection watches who owns CLIPBOARD through XFixes. For
 * each new owner other than itself, it asks for TARGETS, checks the password-manager hint, and
 * then reads the UTF-8 text, always as of that owner's own timestamp and within one second per
 * conversion. The constructor waits until the thread has subscribed or failed, so an owner change
 * after construction is not missed. The counters and texts are shared with the caller's thread
 * under mutex_, and the destructor sets stop_ and joins.
 */
#include "desktop/support/WatchingClipboardManager.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <chrono>
#include <optional>
#include <poll.h>
#include <stdexcept>

namespace penwright::desktop_test {
namespace {

// Atoms are interned once for the thread's connection. property is the window property each
// conversion writes into.
struct Atoms {
    Atom clipboard;
    Atom targets;
    Atom utf8;
    Atom hint;
    Atom incr;
    Atom property;
};

// Waits (at most 1 s) for the answer to a conversion and returns the property's bytes; absent
// when refused, too slow or sent in chunks (INCR, which no profile value needs).
std::optional<std::string> convert(::Display* display, Window window, const Atoms& atoms,
                                   Atom target, Time time) {
    // Cleared first, so a leftover from an earlier conversion cannot be taken as this one's
    // answer.
    XDeleteProperty(display, window, atoms.property);
    XConvertSelection(display, atoms.clipboard, target, atoms.property, window, time);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        // Takes only this window's SelectionNotify. Other events stay queued for the loop in run.
        if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
            // None means the owner refused. A notify for another target is not the answer to this
            // request, so it also gives nothing.
            if (event.xselection.property == None || event.xselection.target != target) {
                return std::nullopt;
            }
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            std::optional<std::string> bytes;
            // Asks for up to 1 << 20 32-bit units and deletes the property as it reads, so a
            // property sent in INCR chunks is dropped here.
            if (XGetWindowProperty(display, window, atoms.property, 0, 1 << 20, True,
                                   AnyPropertyType, &type, &format, &count, &after,
                                   &data) == Success &&
                data != nullptr && type != atoms.incr) {
                // Xlib hands format-32 data back as an array of long. With an 8-byte long, 10
                // items take 80 bytes, not 40. Formats 8 and 16 take 1 and 2 bytes per item.
                const std::size_t size =
                    count * static_cast<std::size_t>(format == 32 ? sizeof(long) : format / 8);
                bytes = std::string(reinterpret_cast<char*>(data), size);
            }
            if (data != nullptr) {
                XFree(data);
            }
            return bytes;
        }
        // Waits at most 10 ms for the connection to become readable before checking again, so the
        // wait does not spin.
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, 10);
    }
    return std::nullopt;
}

} // namespace

// Spins until run sets started_, which it does after subscribing or after failing. startError_ is
// written before started_, and the atomic store makes that write visible here.
WatchingClipboardManager::WatchingClipboardManager() {
    thread_ = std::thread([this] { run(); });
    while (!started_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!startError_.empty()) {
        thread_.join();
        throw std::runtime_error(startError_);
    }
}

WatchingClipboardManager::~WatchingClipboardManager() {
    stop_ = true;
    thread_.join();
}

void WatchingClipboardManager::run() {
    ::Display* display = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    // XFixes supplies the owner-change events, and eventBase is needed to recognise them in the
    // loop below.
    if (display == nullptr || !XFixesQueryExtension(display, &eventBase, &errorBase)) {
        startError_ = "the clipboard manager cannot watch the display";
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        started_ = true;
        return;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atoms atoms{XInternAtom(display, "CLIPBOARD", False),
                      XInternAtom(display, "TARGETS", False),
                      XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "x-kde-passwordManagerHint", False),
                      XInternAtom(display, "INCR", False),
                      XInternAtom(display, "PENWRIGHT_TEST_MANAGER", False)};
    // XSync makes the server handle the subscription before started_ is set, so the constructor
    // returns only once changes are being reported.
    XFixesSelectSelectionInput(display, window, atoms.clipboard, XFixesSetSelectionOwnerNotifyMask);
    XSync(display, False);
    started_ = true;
    while (!stop_) {
        // Polls with a 20 ms limit instead of blocking in XNextEvent, so stop_ is checked often
        // and the destructor's join returns.
        if (XPending(display) == 0) {
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            poll(&descriptor, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XFixesSelectionNotify) {
            continue;
        }
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        // None means the clipboard was cleared, so there is nothing to read. Its own window is
        // skipped as well, and neither case counts as a change seen.
        if (notify.owner == None || notify.owner == window) {
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            ++changesSeen_;
        }
        // As of the moment the owner took the clipboard: a later owner is not asked instead.
        const Time time = notify.selection_timestamp;
        // The answer is a list of atoms in format 32, which are read below as longs.
        const auto targets = convert(display, window, atoms, atoms.targets, time);
        if (!targets) {
            continue;
        }
        const auto* list = reinterpret_cast<const long*>(targets->data());
        const std::size_t count = targets->size() / sizeof(long);
        // The hint is asked for only when the owner offers it. Content whose hint is exactly
        // "secret" is counted and never read as text.
        if (std::find(list, list + count, static_cast<long>(atoms.hint)) != list + count) {
            const auto hint = convert(display, window, atoms, atoms.hint, time);
            if (hint && *hint == "secret") {
                std::lock_guard lock(mutex_);
                ++secretsSkipped_;
                continue;
            }
        }
        // A refused or failed UTF-8 conversion records no text, though the change was already
        // counted.
        if (const auto text = convert(display, window, atoms, atoms.utf8, time)) {
            std::lock_guard lock(mutex_);
            texts_.push_back(*text);
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Returns a copy taken under the lock, so the caller can use it while the thread keeps appending.
std::vector<std::string> WatchingClipboardManager::texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

int WatchingClipboardManager::secretsSkipped() const {
    std::lock_guard lock(mutex_);
    return secretsSkipped_;
}

int WatchingClipboardManager::changesSeen() const {
    std::lock_guard lock(mutex_);
    return changesSeen_;
}

} // namespace penwright::desktop_test
