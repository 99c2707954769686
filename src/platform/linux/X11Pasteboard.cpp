#include "platform/linux/X11Pasteboard.hpp"

#include "platform/linux/X11Connection.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>
#include <climits>
#include <poll.h>

namespace penwright::linux_platform {
namespace {

const char* const plainTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"};
// Targets about the transfer, not the content.
const char* const metaTargets[] = {"TARGETS",    "MULTIPLE", "TIMESTAMP",  "SAVE_TARGETS",
                                   "DELETE",     "INCR",     "TEXT",       "COMPOUND_TEXT",
                                   "text/plain", "STRING",   "UTF8_STRING"};

std::string latin1ToUtf8(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

// Characters beyond Latin-1 become '?'.
std::vector<std::uint8_t> utf8ToLatin1(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1FU;
            if (i + 1 < bytes.size()) {
                code = (code << 6) | (bytes[i + 1] & 0x3FU);
            }
        } else if (lead >= 0x80) {
            code = '?';
        }
        out.push_back(code <= 0xFF && length <= 2 ? static_cast<std::uint8_t>(code) : '?');
        i += length;
    }
    return out;
}

std::string atomName(Display* display, Atom atom) {
    char* name = XGetAtomName(display, atom);
    if (name == nullptr) {
        return {};
    }
    std::string copy(name);
    XFree(name);
    return copy;
}

} // namespace

X11Pasteboard::X11Pasteboard(X11Connection& connection, std::chrono::milliseconds requestTimeout)
    : connection_(connection), requestTimeout_(requestTimeout) {
    Display* display = connection_.display();
    window_ = XCreateSimpleWindow(display, connection_.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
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
    handlerId_ = connection_.addHandler([this](XEvent& event) { return handle(event); });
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
        return true;
    }
    switch (event.type) {
    case SelectionRequest:
        if (event.xselectionrequest.owner != window_) {
            return false;
        }
        serve(event);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != window_) {
            return false;
        }
        owned_ = false;
        stored_.clear();
        return true;
    case SelectionNotify: {
        const auto& notify = event.xselection;
        if (notify.requestor != window_ || notify.target != reply_.target) {
            return false;
        }
        reply_.arrived = true;
        if (notify.property == None) {
            return true;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(connection_.display(), window_, notify.property, 0, LONG_MAX / 4,
                               True, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            type != connection_.atom("INCR")) {
            reply_.ok = true;
            reply_.type = type;
            reply_.format = format;
            // Xlib hands 32-bit items over as longs.
            const std::size_t unit =
                format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            reply_.bytes.assign(data, data + count * unit);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return true;
    }
    default:
        return false;
    }
}

void X11Pasteboard::serve(const XEvent& event) {
    Display* display = connection_.display();
    const XSelectionRequestEvent& request = event.xselectionrequest;
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const std::string target = atomName(display, request.target);
    const auto plain = storedData(pasteboard_type::plainText);
    const long maxBytes = XExtendedMaxRequestSize(display) > 0
                              ? XExtendedMaxRequestSize(display) * 4 - 1024
                              : XMaxRequestSize(display) * 4 - 1024;
    if (target == "TARGETS") {
        std::vector<long> targets{static_cast<long>(connection_.atom("TARGETS"))};
        for (const auto& [type, bytes] : stored_) {
            if (type == pasteboard_type::plainText) {
                for (const char* name :
                     {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"}) {
                    targets.push_back(static_cast<long>(connection_.atom(name)));
                }
            } else {
                targets.push_back(static_cast<long>(connection_.atom(type)));
            }
        }
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()),
                        static_cast<int>(targets.size()));
        reply.property = property;
    } else {
        std::optional<std::vector<std::uint8_t>> bytes;
        Atom type = request.target;
        if (target == "UTF8_STRING" || target == "text/plain;charset=utf-8") {
            bytes = plain;
        } else if (target == "STRING" || target == "TEXT") {
            if (plain) {
                bytes = utf8ToLatin1(*plain);
                type = XA_STRING;
            }
        } else {
            bytes = storedData(target);
        }
        if (bytes && static_cast<long>(bytes->size()) <= maxBytes) {
            XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                            bytes->data(), static_cast<int>(bytes->size()));
            reply.property = property;
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

std::optional<X11Pasteboard::Reply> X11Pasteboard::request(unsigned long target) {
    Display* display = connection_.display();
    reply_ = Reply{};
    reply_.target = target;
    XConvertSelection(display, connection_.atom("CLIPBOARD"), target,
                      connection_.atom("PENWRIGHT_SELECTION"), window_, CurrentTime);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + requestTimeout_;
    while (!reply_.arrived) {
        connection_.dispatchPending();
        if (reply_.arrived) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left.count()));
    }
    Reply done = reply_;
    reply_ = Reply{};
    if (!done.arrived || !done.ok) {
        return std::nullopt;
    }
    return done;
}

std::vector<unsigned long> X11Pasteboard::ownerTargets() {
    const auto reply = request(connection_.atom("TARGETS"));
    std::vector<unsigned long> targets;
    if (reply && reply->format == 32) {
        const auto* atoms = reinterpret_cast<const long*>(reply->bytes.data());
        for (std::size_t i = 0; i < reply->bytes.size() / sizeof(long); ++i) {
            targets.push_back(static_cast<unsigned long>(atoms[i]));
        }
    }
    return targets;
}

std::optional<std::vector<std::uint8_t>> X11Pasteboard::storedData(std::string_view type) const {
    const auto it = std::find_if(stored_.begin(), stored_.end(),
                                 [&](const auto& entry) { return entry.first == type; });
    if (it == stored_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::int64_t X11Pasteboard::changeCount() {
    // Counts what the server already reported, even when the main loop has not run since.
    XSync(connection_.display(), False);
    connection_.dispatchPending();
    return changeCount_;
}

bool X11Pasteboard::ownsClipboard() {
    if (owned_ &&
        XGetSelectionOwner(connection_.display(), connection_.atom("CLIPBOARD")) != window_) {
        owned_ = false;
        stored_.clear();
    }
    return owned_;
}

std::vector<std::string> X11Pasteboard::types() {
    if (ownsClipboard()) {
        std::vector<std::string> names;
        for (const auto& [type, bytes] : stored_) {
            names.push_back(type);
        }
        return names;
    }
    Display* display = connection_.display();
    std::vector<std::string> names;
    bool plain = false;
    for (const unsigned long target : ownerTargets()) {
        const std::string name = atomName(display, target);
        if (name.empty()) {
            continue;
        }
        const bool isPlain = std::find(std::begin(plainTextTargets), std::end(plainTextTargets),
                                       name) != std::end(plainTextTargets);
        if (isPlain && !plain) {
            plain = true;
            names.emplace_back(pasteboard_type::plainText);
        }
        const bool meta = std::find(std::begin(metaTargets), std::end(metaTargets), name) !=
                          std::end(metaTargets);
        if (!isPlain && !meta && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::vector<std::uint8_t>> X11Pasteboard::data(std::string_view type) {
    if (ownsClipboard()) {
        return storedData(type);
    }
    if (type == pasteboard_type::plainText) {
        for (const char* target : plainTextTargets) {
            const auto reply = request(connection_.atom(target));
            if (reply && reply->format == 8) {
                if (reply->type == XA_STRING) {
                    const std::string text = latin1ToUtf8(reply->bytes);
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
    const auto bytes = data(pasteboard_type::plainText);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

std::vector<PasteboardItem> X11Pasteboard::items() {
    PasteboardItem item;
    for (const auto& type : types()) {
        if (auto bytes = data(type)) {
            item.data.emplace_back(type, std::move(*bytes));
        }
    }
    if (item.data.empty()) {
        return {};
    }
    return {item};
}

void X11Pasteboard::clear() {
    writeItems({});
}

bool X11Pasteboard::setString(std::string_view text) {
    return writeItems({PasteboardItem{{{std::string(pasteboard_type::plainText),
                                        std::vector<std::uint8_t>(text.begin(), text.end())}}}});
}

bool X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    // The X clipboard holds one item: the types of all items, the first of each type winning.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> merged;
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
    XSetSelectionOwner(display, clipboard, window_, CurrentTime);
    owned_ = XGetSelectionOwner(display, clipboard) == window_;
    stored_ = owned_ ? std::move(merged)
                     : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{};
    return owned_;
}

} // namespace penwright::linux_platform
