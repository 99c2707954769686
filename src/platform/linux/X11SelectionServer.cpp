/*
 * Serves the selection this client owns to other X clients. handle takes each SelectionRequest
 * addressed to the owner window, answer builds the SelectionNotify reply, and convert writes the
 * requested target into the requestor's property. Content above the INCR threshold is copied into
 * a Transfer, and sendNextChunk hands it out one chunk each time the requestor deletes the
 * property, until an empty chunk ends it and endTransfer removes it. bytesUnderWay_ sums the bytes
 * held by all transfers, and the PropertyChangeMask selected on a requestor stays until its last
 * transfer ends. serve and drop replace the content and reset fetchedBy_ and targetsAsked_ without
 * touching transfers.
 */
#include "platform/linux/X11SelectionServer.hpp"

#include "platform/Pasteboard.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11ErrorTrap.hpp"
#include "platform/linux/X11TextTargets.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace penwright::linux_platform {
X11SelectionServer::X11SelectionServer(X11Connection& connection, unsigned long window,
                                       std::size_t incrThreshold)
    : connection_(connection), display_(connection.display()), window_(window),
      incrThreshold_(std::max<std::size_t>(incrThreshold, 1)) {}

X11SelectionServer::~X11SelectionServer() {
    // Each transfer is ended through endTransfer, so the PropertyChangeMask selected on its
    // requestor's window is cleared too.
    while (!transfers_.empty()) {
        endTransfer(transfers_.begin());
    }
}

void X11SelectionServer::serve(Content content, unsigned long time) {
    content_ = std::move(content);
    time_ = time;
    // New content has not yet been fetched by anyone, nor had its targets asked for.
    fetchedBy_.clear();
    targetsAsked_ = false;
}

void X11SelectionServer::drop() {
    // Only the content goes. Each entry in transfers_ keeps its own copy of the bytes and carries
    // on.
    content_.clear();
    fetchedBy_.clear();
    targetsAsked_ = false;
}

std::size_t X11SelectionServer::chunkSize() const {
    // XExtendedMaxRequestSize is 0 when the server lacks BIG-REQUESTS, and both counts are in
    // 4-byte units. With 65535 units the bound is 65535*4-1024 = 261116 bytes, and with the
    // default threshold the chunk is min(262144, 65536, 261116) = 65536 bytes.
    const long maxRequest = XExtendedMaxRequestSize(display_) > 0
                                ? XExtendedMaxRequestSize(display_)
                                : XMaxRequestSize(display_);
    const auto maxBytes = static_cast<std::size_t>(std::max(maxRequest * 4 - 1024, 1024L));
    return std::min({incrThreshold_, std::size_t{64 * 1024}, maxBytes});
}

bool X11SelectionServer::handle(XEvent& event) {
    if (event.type == SelectionRequest) {
        // A request for another window's selection is left to other handlers.
        if (event.xselectionrequest.owner != window_) {
            return false;
        }
        // Stalled transfers are reaped only here, when some request arrives, so they may linger
        // while no client asks.
        expireTransfers();
        answer(event);
        return true;
    }
    // The requestor deletes the property once it has read a chunk; that is the signal to write the
    // next one.
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
        const auto& notify = event.xproperty;
        const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) {
            return t.requestor == notify.window && t.property == notify.atom;
        });
        if (it == transfers_.end()) {
            return false;
        }
        sendNextChunk(*it);
        // offset passes the size only after the closing empty chunk has been sent or a send has
        // failed.
        if (it->offset > it->bytes.size()) {
            endTransfer(it);
        }
        return true;
    }
    return false;
}

void X11SelectionServer::answer(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // Old clients name no property: the target's name is the one to use.
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Stays None unless a conversion succeeds; a reply without a property tells the requestor the
    // conversion was refused.
    reply.property = None;
    // A request from before we took the selection was meant for the previous owner. Server
    // times are 32-bit milliseconds that wrap every 49.7 days: compare them as a difference.
    const auto since = static_cast<std::int32_t>(static_cast<std::uint32_t>(request.time) -
                                                 static_cast<std::uint32_t>(time_));
    // For example, time_ 0xFFFFFFF0 and request.time 5 give since = 21, so the request counts as
    // current. CurrentTime on either side skips the test.
    const bool current = request.time == CurrentTime || time_ == CurrentTime || since >= 0;
    // The trap catches errors from writing to a requestor window that has been destroyed; failed()
    // is read below.
    X11ErrorTrap trap(display_);
    if (current) {
        if (request.target == connection_.atom("MULTIPLE")) {
            // MULTIPLE needs a property that holds its pairs, so an old client's request that
            // names none is refused.
            if (request.property != None && convertMultiple(request.requestor, property)) {
                reply.property = property;
            }
        } else if (std::size_t budget = SIZE_MAX;
                   convert(request.target, request.requestor, property, budget)) {
            reply.property = property;
        }
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    // TARGETS and TIMESTAMP describe the content without handing it over, so they don't count as a
    // fetch.
    const bool metadataOnly = request.target == connection_.atom("TARGETS") ||
                              request.target == connection_.atom("TIMESTAMP");
    if (reply.property != None && request.target == connection_.atom("TARGETS")) {
        targetsAsked_ = true;
    }
    if (reply.property != None && !metadataOnly &&
        std::find(fetchedBy_.begin(), fetchedBy_.end(), request.requestor) == fetchedBy_.end()) {
        fetchedBy_.push_back(request.requestor);
    }
    if (trap.failed()) {
        // The requestor is gone; so are the transfers to it.
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            const auto next = std::next(it);
            if (it->requestor == request.requestor) {
                endTransfer(it);
            }
            it = next;
        }
    }
}

bool X11SelectionServer::convert(unsigned long target, unsigned long requestor,
                                 unsigned long property, std::size_t& budget) {
    // The target is matched by its atom's name, which is also the key of a stored type.
    const std::string name = connection_.atomName(target);
    const auto stored = [&](std::string_view type) -> const std::vector<std::uint8_t>* {
        const auto it = std::find_if(content_.begin(), content_.end(),
                                     [&](const auto& entry) { return entry.first == type; });
        return it == content_.end() ? nullptr : &it->second;
    };
    if (name == "TARGETS") {
        std::vector<long> targets{static_cast<long>(connection_.atom("TARGETS")),
                                  static_cast<long>(connection_.atom("TIMESTAMP")),
                                  static_cast<long>(connection_.atom("MULTIPLE"))};
        // Plain text is advertised under every served text target; every other type is advertised
        // under its own name.
        for (const auto& [type, bytes] : content_) {
            if (type == pasteboard_type::plainText) {
                for (const char* text : x11_text::servedTextTargets) {
                    targets.push_back(static_cast<long>(connection_.atom(text)));
                }
            } else {
                targets.push_back(static_cast<long>(connection_.atom(type)));
            }
        }
        // Format 32 data goes to Xlib as an array of long, hence the long vectors and values here.
        XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()),
                        static_cast<int>(targets.size()));
        return true;
    }
    if (name == "TIMESTAMP") {
        const long time = static_cast<long>(time_);
        XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    std::vector<std::uint8_t> bytes;
    Atom type = target;
    const auto* plain = stored(pasteboard_type::plainText);
    // UTF-8 targets get the stored bytes unchanged. STRING and TEXT get them converted to Latin-1,
    // under the STRING type.
    if (name == "UTF8_STRING" || name == "text/plain;charset=utf-8") {
        if (plain == nullptr) {
            return false;
        }
        bytes = *plain;
    } else if (name == "STRING" || name == "TEXT") {
        if (plain == nullptr) {
            return false;
        }
        bytes = x11_text::utf8ToLatin1(*plain);
        type = XA_STRING;
    } else if (const auto* found = stored(name)) {
        bytes = *found;
    } else {
        return false;
    }
    // Content larger than the remaining budget is refused without being written; only
    // convertMultiple passes a budget below SIZE_MAX.
    if (bytes.size() > budget) {
        return false;
    }
    budget -= bytes.size();
    // Up to the threshold, the content goes out in a single property write.
    if (bytes.size() <= incrThreshold_) {
        XChangeProperty(display_, requestor, property, type, 8, PropModeReplace, bytes.data(),
                        static_cast<int>(bytes.size()));
        return true;
    }
    // The min keeps the subtraction from wrapping if bytesUnderWay_ ever exceeds the cap. Once at
    // the cap, every new INCR transfer is refused.
    if (bytes.size() > maxBytesUnderWay - std::min(bytesUnderWay_, maxBytesUnderWay)) {
        return false;
    }
    // Too large for one request: announce the size, then hand out chunks as the requestor
    // deletes the property. Watch the property before announcing, not to miss the first delete.
    bytesUnderWay_ += bytes.size();
    XSelectInput(display_, requestor, PropertyChangeMask);
    // The INCR property holds the size, clamped to LONG_MAX.
    const long size = static_cast<long>(std::min<std::size_t>(bytes.size(), LONG_MAX));
    XChangeProperty(display_, requestor, property, connection_.atom("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    // The first chunk is written only when the requestor deletes this INCR property, which handle
    // sees.
    transfers_.push_back(
        Transfer{requestor, property, type, std::move(bytes), 0, std::chrono::steady_clock::now()});
    return true;
}

// Reads the requestor's list of (target, property) pairs and converts each into its own property
// against one shared maxMultipleBytes budget. It then writes the list back, with the refused
// pairs' properties set to None.
bool X11SelectionServer::convertMultiple(unsigned long requestor, unsigned long property) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The list is read up to its bound (in 32-bit units); a longer one is refused as a whole.
    const auto longest = static_cast<long>(2 * maxMultipleListPairs);
    if (XGetWindowProperty(display_, requestor, property, 0, longest, False, AnyPropertyType,
                           &actualType, &format, &count, &after, &data) != Success ||
        data == nullptr || format != 32 || after != 0) {
        if (data != nullptr) {
            XFree(data);
        }
        return false;
    }
    // Pairs of (target, property); a pair that cannot be converted gets None as its property,
    // and so does every pair past the first few or past the bytes one request may have.
    std::vector<long> pairs(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
    std::size_t budget = maxMultipleBytes;
    // The condition i + 1 < size skips a trailing target that has no property.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto target = static_cast<unsigned long>(pairs[i]);
        const auto into = static_cast<unsigned long>(pairs[i + 1]);
        // A nested MULTIPLE is refused, so a pair never leads back into this method.
        if (i / 2 >= maxMultiplePairs || target == connection_.atom("MULTIPLE") || into == None ||
            !convert(target, requestor, into, budget)) {
            pairs[i + 1] = None;
        }
    }
    // The list is written back with the type and format the requestor gave it.
    XChangeProperty(display_, requestor, property, actualType, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
    return true;
}

void X11SelectionServer::sendNextChunk(Transfer& transfer) {
    X11ErrorTrap trap(display_);
    // For example, 300000 bytes in 65536-byte chunks go out as four full chunks, then 37856 bytes,
    // then an empty chunk.
    const std::size_t length = std::min(chunkSize(), transfer.bytes.size() - transfer.offset);
    // The last chunk is empty: it tells the requestor the transfer is complete.
    XChangeProperty(display_, transfer.requestor, transfer.property, transfer.type, 8,
                    PropModeReplace, transfer.bytes.data() + transfer.offset,
                    static_cast<int>(length));
    // An empty chunk moves offset one past the size, which handle takes as the transfer's end.
    transfer.offset += length == 0 ? 1 : length;
    transfer.lastActivity = std::chrono::steady_clock::now();
    if (trap.failed()) {
        // A failed write means the requestor is gone. Pushing offset past the size makes handle
        // end the transfer.
        transfer.offset = transfer.bytes.size() + 1;
    }
}

void X11SelectionServer::endTransfer(std::list<Transfer>::iterator transfer) {
    const unsigned long requestor = transfer->requestor;
    // Keeps bytesUnderWay_ equal to the sum of the bytes held in transfers_.
    bytesUnderWay_ -= transfer->bytes.size();
    transfers_.erase(transfer);
    // One requestor may have several transfers, so its event selection is cleared only when none
    // of them is left.
    const bool stillUsed = std::any_of(transfers_.begin(), transfers_.end(),
                                       [&](const auto& t) { return t.requestor == requestor; });
    if (!stillUsed) {
        // The trap takes the error if the requestor window no longer exists.
        X11ErrorTrap trap(display_);
        XSelectInput(display_, requestor, NoEventMask);
    }
}

void X11SelectionServer::expireTransfers() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        const auto next = std::next(it);
        // lastActivity is set at creation and after each chunk, so a transfer expires once its
        // requestor has made no deletion for transferTimeout.
        if (now - it->lastActivity > transferTimeout) {
            endTransfer(it);
        }
        it = next;
    }
}

} // namespace penwright::linux_platform
