#include "platform/linux/X11Pasteboard.hpp"

#include "platform/PasteboardContent.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11TextTargets.hpp"
#include "platform/linux/X11WorkspaceWindows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <climits>
#include <poll.h>
#include <unordered_set>

namespace penwright::linux_platform {
namespace {

unsigned long createWindow(X11Connection& connection) {
    const Window window =
        XCreateSimpleWindow(connection.display(), connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    // Property changes drive INCR transfers to us and tell the server's time.
    XSelectInput(connection.display(), window, PropertyChangeMask);
    return window;
}

struct PropertyMatch {
    Window window;
    Atom atom;
};

Bool isPropertyChange(Display*, XEvent* event, XPointer arg) {
    const auto* match = reinterpret_cast<const PropertyMatch*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == match->window &&
                   event->xproperty.atom == match->atom
               ? True
               : False;
}

} // namespace

X11Pasteboard::X11Pasteboard(X11Connection& connection, std::chrono::milliseconds requestTimeout,
                             std::size_t incrThreshold, std::chrono::milliseconds transferTimeout)
    : connection_(connection), requestTimeout_(requestTimeout), transferTimeout_(transferTimeout),
      window_(createWindow(connection)), transferProperty_(connection.atom("PENWRIGHT_SELECTION")),
      server_(connection, window_, incrThreshold) {
    Display* display = connection_.display();
    int errorBase = 0;
    if (XFixesQueryExtension(display, &fixesEventBase_, &errorBase) != 0) {
        XFixesSelectSelectionInput(display, window_, connection_.atom("CLIPBOARD"),
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    } else {
        fixesEventBase_ = -1;
    }
    XFlush(display);
    handlerId_ = connection_.addHandler([this](XEvent& event) { return handle(event); },
                                        X11Connection::During::waits);
}

X11Pasteboard::~X11Pasteboard() {
    connection_.removeHandler(handlerId_);
    XDestroyWindow(connection_.display(), window_);
    XFlush(connection_.display());
}

bool X11Pasteboard::handle(XEvent& event) {
    if (fixesEventBase_ >= 0 && event.type == fixesEventBase_ + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notify.window != window_) {
            return false;
        }
        ++changeCount_;
        changeObservers_.notify();
        return true;
    }
    switch (event.type) {
    case SelectionClear:
        if (event.xselectionclear.window != window_) {
            return false;
        }
        // A clear left from losing the clipboard before we took it back is stale: the content
        // we serve now stays while the server still names us the owner.
        if (owned_ &&
            XGetSelectionOwner(connection_.display(), event.xselectionclear.selection) == window_) {
            return true;
        }
        owned_ = false;
        server_.drop();
        return true;
    case SelectionNotify: {
        const auto& notify = event.xselection;
        if (notify.requestor != window_ || notify.target != reply_.target || reply_.arrived ||
            reply_.incremental) {
            return false;
        }
        if (notify.property == None) {
            reply_.arrived = true;
        } else {
            receive(true);
        }
        reply_.changeCountAtArrival = changeCount_;
        return true;
    }
    case PropertyNotify:
        if (event.xproperty.window != window_) {
            return server_.handle(event);
        }
        if (event.xproperty.atom == transferProperty_ &&
            event.xproperty.state == PropertyNewValue && reply_.incremental && !reply_.arrived) {
            receive(false);
            reply_.changeCountAtArrival = changeCount_;
        }
        return true;
    default:
        return server_.handle(event);
    }
}

void X11Pasteboard::receive(bool first) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The size first: an answer in one piece is held to the same bound as one in chunks, and
    // one over it is never fetched.
    Display* display = connection_.display();
    bool read =
        XGetWindowProperty(display, window_, transferProperty_, 0, 0, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success;
    if (data != nullptr) {
        XFree(data);
        data = nullptr;
    }
    const std::size_t held = first ? 0 : reply_.bytes.size();
    if (read && after > maxTransferBytes - std::min(held, maxTransferBytes)) {
        XDeleteProperty(display, window_, transferProperty_);
        reply_.arrived = true;
        reply_.bytes.clear();
        return;
    }
    // Only the size seen is fetched: one that grew meanwhile is refused below. Deleting the
    // property is what asks an INCR owner for its next chunk.
    const auto length = static_cast<long>((after + 3) / 4);
    read = read &&
           XGetWindowProperty(display, window_, transferProperty_, 0, length, True, AnyPropertyType,
                              &type, &format, &count, &after, &data) == Success;
    if (read && after != 0) {
        XDeleteProperty(display, window_, transferProperty_);
        read = false;
        reply_.bytes.clear();
    }
    // Xlib hands 32-bit items over as longs.
    const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    if (!read) {
        reply_.arrived = true;
    } else if (first && type == connection_.atom("INCR")) {
        reply_.incremental = true;
    } else if (first) {
        reply_.arrived = true;
        reply_.ok = true;
        reply_.type = type;
        reply_.format = format;
        reply_.bytes.assign(data, data + count * unit);
    } else if (count == 0) {
        reply_.arrived = true;
        reply_.ok = true;
    } else if (reply_.bytes.size() + count * unit > maxTransferBytes) {
        reply_.arrived = true;
        reply_.bytes.clear();
    } else {
        reply_.type = type;
        reply_.format = format;
        reply_.bytes.insert(reply_.bytes.end(), data, data + count * unit);
    }
    if (data != nullptr) {
        XFree(data);
    }
}

std::optional<X11Pasteboard::Reply> X11Pasteboard::request(unsigned long target) {
    // An owner that left requests unanswered is asked again a few times only until the
    // clipboard changes: a busy application gets later chances, a hung one must not stall every
    // poll of the clipboard for seconds.
    lastAnswerAt_.reset();
    if (unansweredAt_ == changeCount_ && unansweredAsks_ >= maxAsksOfASilentOwner) {
        lastReadUnanswered_ = true;
        return std::nullopt;
    }
    auto reply = request(connection_.atom("CLIPBOARD"), target, requestTimeout_, transferTimeout_);
    if (lastRequestTimedOut_) {
        if (unansweredAt_ != changeCount_) {
            unansweredAt_ = changeCount_;
            unansweredAsks_ = 0;
        }
        ++unansweredAsks_;
        lastReadUnanswered_ = true;
    } else {
        lastAnswerAt_ = reply ? reply->changeCountAtArrival : changeCount_;
    }
    return reply;
}

std::optional<X11Pasteboard::Reply>
X11Pasteboard::request(unsigned long selection, unsigned long target,
                       std::chrono::milliseconds stepTimeout,
                       std::chrono::milliseconds transferTimeout) {
    Display* display = connection_.display();
    reply_ = Reply{};
    reply_.target = target;
    XDeleteProperty(display, window_, transferProperty_);
    XConvertSelection(display, selection, target, transferProperty_, window_, CurrentTime);
    XFlush(display);
    const auto transferDeadline = std::chrono::steady_clock::now() + transferTimeout;
    auto deadline = std::min(std::chrono::steady_clock::now() + stepTimeout, transferDeadline);
    std::size_t received = 0;
    while (!reply_.arrived) {
        connection_.dispatchDuringWait();
        if (reply_.arrived) {
            break;
        }
        // Each chunk of an INCR transfer earns the owner another wait, within the whole's.
        if (reply_.bytes.size() != received) {
            received = reply_.bytes.size();
            deadline = std::min(std::chrono::steady_clock::now() + stepTimeout, transferDeadline);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left.count()));
    }
    Reply done = std::move(reply_);
    reply_ = Reply{};
    lastRequestTimedOut_ = !done.arrived;
    if (!done.arrived || !done.ok) {
        return std::nullopt;
    }
    return done;
}

bool X11Pasteboard::handOverToClipboardManager(std::chrono::milliseconds timeout) {
    // An empty clipboard (put back as it was before a paste) has nothing to keep.
    if (!ownsClipboard() || server_.content().empty()) {
        return true;
    }
    const Atom manager = connection_.atom("CLIPBOARD_MANAGER");
    if (XGetSelectionOwner(connection_.display(), manager) == None) {
        return false;
    }
    // The manager reads every target from us meanwhile, then takes the clipboard; an answer
    // without a property is a refusal.
    return request(manager, connection_.atom("SAVE_TARGETS"), timeout, timeout).has_value();
}

std::vector<unsigned long> X11Pasteboard::ownerTargets() {
    const auto reply = request(connection_.atom("TARGETS"));
    std::vector<unsigned long> targets;
    std::unordered_set<unsigned long> seen;
    if (reply && reply->format == 32) {
        const auto* atoms = reinterpret_cast<const long*>(reply->bytes.data());
        for (std::size_t i = 0;
             i < reply->bytes.size() / sizeof(long) && targets.size() < maxOwnerTargets; ++i) {
            const auto atom = static_cast<unsigned long>(atoms[i]);
            if (seen.insert(atom).second) {
                targets.push_back(atom);
            }
        }
    }
    return targets;
}

unsigned long X11Pasteboard::serverTime() {
    // Appending nothing to a property still makes the server send a PropertyNotify with its
    // time; once XSync returns, that event is in the queue.
    Display* display = connection_.display();
    PropertyMatch match{window_, connection_.atom("PENWRIGHT_TIME")};
    XChangeProperty(display, window_, match.atom, XA_STRING, 8, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(""), 0);
    XSync(display, False);
    XEvent event;
    if (XCheckIfEvent(display, &event, &isPropertyChange, reinterpret_cast<XPointer>(&match))) {
        return event.xproperty.time;
    }
    return CurrentTime;
}

std::int64_t X11Pasteboard::reportedChangeCount() {
    // Changes read from the connection but not yet dispatched are counted on the next
    // dispatch, which follows at once: nothing is asked of the server here.
    return changeCount_;
}

std::int64_t X11Pasteboard::changeCount() {
    // Counts what the server already reported, even when the main loop has not run since.
    XSync(connection_.display(), False);
    connection_.dispatchDuringWait();
    return changeCount_;
}

bool X11Pasteboard::ownsClipboard() {
    if (owned_ &&
        XGetSelectionOwner(connection_.display(), connection_.atom("CLIPBOARD")) != window_) {
        owned_ = false;
        server_.drop();
    }
    return owned_;
}

std::vector<std::string> X11Pasteboard::types() {
    std::vector<std::string> names;
    lastReadUnanswered_ = false;
    if (ownsClipboard()) {
        for (const auto& [type, bytes] : server_.content()) {
            names.push_back(type);
        }
        return names;
    }
    bool plain = false;
    for (const unsigned long target : ownerTargets()) {
        const std::string name = connection_.atomName(target);
        if (name.empty()) {
            continue;
        }
        const bool isPlain = x11_text::isPlainTextTarget(name);
        if (isPlain && !plain) {
            plain = true;
            names.emplace_back(pasteboard_type::plainText);
        }
        if (!isPlain && !x11_text::isMetaTarget(name) &&
            std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::vector<std::uint8_t>> X11Pasteboard::data(std::string_view type) {
    lastAnswerAt_.reset();
    lastReadUnanswered_ = false;
    if (ownsClipboard()) {
        const auto& content = server_.content();
        const auto it = std::find_if(content.begin(), content.end(),
                                     [&](const auto& entry) { return entry.first == type; });
        if (it == content.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    if (type == pasteboard_type::plainText) {
        for (const char* target : x11_text::plainTextTargets) {
            const auto reply = request(connection_.atom(target));
            if (lastReadUnanswered_) {
                return std::nullopt; // the other forms would only wait as long again
            }
            if (reply && reply->format == 8) {
                if (reply->type == XA_STRING) {
                    const std::string text = x11_text::latin1ToUtf8(reply->bytes);
                    return std::vector<std::uint8_t>(text.begin(), text.end());
                }
                return reply->bytes;
            }
        }
        return std::nullopt;
    }
    const auto reply = request(connection_.atom(std::string(type)));
    if (!reply || reply->format != 8) {
        return std::nullopt;
    }
    return reply->bytes;
}

std::optional<std::string> X11Pasteboard::string() {
    return pasteboard_content::plainText(*this);
}

std::vector<PasteboardItem> X11Pasteboard::items() {
    return pasteboard_content::everyType(*this);
}

void X11Pasteboard::clear() {
    writeItems({});
}

bool X11Pasteboard::setString(std::string_view text) {
    return writeItems(pasteboard_content::textItems(text));
}

bool X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    // The X clipboard holds one item: the types of all items, the first of each type winning.
    X11SelectionServer::Content merged;
    for (const auto& item : items) {
        for (const auto& entry : item.data) {
            const bool known = std::any_of(merged.begin(), merged.end(), [&](const auto& other) {
                return other.first == entry.first;
            });
            if (!known) {
                merged.push_back(entry);
            }
        }
    }
    Display* display = connection_.display();
    const Atom clipboard = connection_.atom("CLIPBOARD");
    const unsigned long time = serverTime();
    XSetSelectionOwner(display, clipboard, window_, time);
    owned_ = XGetSelectionOwner(display, clipboard) == window_;
    fetcherProcesses_.clear();
    if (owned_) {
        server_.serve(std::move(merged), time);
    } else {
        server_.drop();
    }
    return owned_;
}

std::unique_ptr<Subscription> X11Pasteboard::observeChanges(std::function<void()> handler) {
    if (fixesEventBase_ < 0) {
        return nullptr;
    }
    return changeObservers_.add(std::move(handler));
}

bool X11Pasteboard::writeSettled() {
    // The request arrives as an event the main loop hands to the server between two polls.
    return !bridged_ || !owned_ || server_.targetsAsked();
}

std::optional<std::vector<ProcessId>> X11Pasteboard::contentFetchers() {
    if (bridged_) {
        return std::nullopt;
    }
    std::vector<ProcessId> processes;
    if (!owned_) {
        return processes;
    }
    for (const unsigned long window : server_.fetchedBy()) {
        auto known = fetcherProcesses_.find(window);
        if (known == fetcherProcesses_.end()) {
            const auto pid = x11_windows::processId(connection_.display(), window);
            known = fetcherProcesses_.emplace(window, pid.value_or(0)).first;
        }
        processes.push_back(known->second);
    }
    return processes;
}

} // namespace penwright::linux_platform
