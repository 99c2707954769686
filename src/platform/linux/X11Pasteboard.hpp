#pragma once

#include "platform/ObserverList.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/linux/X11SelectionServer.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

typedef union _XEvent XEvent;

namespace penwright::linux_platform {

class X11Connection;

// The X11 CLIPBOARD selection.
//
// Changes are counted from XFixes owner notifications, ours included, and reported to change
// observers as they arrive (also while a read waits on the connection). Reading asks the owner
// for TARGETS and then for each target; each step waits at most `requestTimeout` (the main
// loop blocks meanwhile; only this connection's events are handled), and an INCR transfer may
// take that long between two chunks, up to `maxTransferBytes` and `transferTimeout` in all: an
// owner that trickles its chunks cannot hold the loop longer. An owner that lets a request
// time out is asked again by later reads, `maxAsksOfASilentOwner` times in all; after that its
// content reads as unanswered at once until the clipboard changes. Writing makes this
// client the owner: it serves TARGETS, TIMESTAMP, MULTIPLE and every stored type until another
// client takes the selection, so the process must stay alive for others to paste.
//
// Plain text ("text/plain;charset=utf-8") is read from UTF8_STRING, else
// text/plain;charset=utf-8, else STRING (Latin-1); it is served under all of those and TEXT.
// Other types are X targets of the same name ("text/rtf", "text/html", …).
class X11Pasteboard final : public PasteboardProviding {
public:
    static constexpr std::chrono::milliseconds defaultRequestTimeout{1000};
    static constexpr std::chrono::milliseconds defaultTransferTimeout{3000};
    static constexpr std::size_t maxTransferBytes = 64 * 1024 * 1024;

    explicit X11Pasteboard(X11Connection& connection,
                           std::chrono::milliseconds requestTimeout = defaultRequestTimeout,
                           std::size_t incrThreshold = X11SelectionServer::defaultIncrThreshold,
                           std::chrono::milliseconds transferTimeout = defaultTransferTimeout);
    ~X11Pasteboard() override;
    X11Pasteboard(const X11Pasteboard&) = delete;
    X11Pasteboard& operator=(const X11Pasteboard&) = delete;

    std::int64_t changeCount() override;
    std::int64_t reportedChangeCount() override;
    std::vector<PasteboardItem> items() override;
    std::vector<std::string> types() override;
    std::optional<std::string> string() override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) override;

    void clear() override;
    bool setString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;
    // The processes behind the windows that took our content (XRes tells a window's client);
    // absent on XWayland's display, where the compositor's bridge fetches for every native
    // Wayland application.
    std::optional<std::vector<ProcessId>> contentFetchers() override;
    // The display is XWayland's, beside native Wayland applications (a GNOME session).
    void setBridgedToWayland(bool bridged) { bridged_ = bridged; }
    // Bridged: the compositor asks our list of targets before it offers the content to native
    // applications; until then they would paste what was there before.
    bool writeSettled() override;
    // Nothing where the server lacks XFixes: poll changeCount() there.
    std::unique_ptr<Subscription> observeChanges(std::function<void()> handler) override;
    // Events arrive in the server's order: an answer handled before a change's notification
    // holds the content from before that change.
    std::optional<std::int64_t> changeCountAtLastAnswer() override { return lastAnswerAt_; }
    bool lastReadUnanswered() override { return lastReadUnanswered_; }
    // Requests left unanswered before the owner is no longer asked until the clipboard changes.
    static constexpr int maxAsksOfASilentOwner = 3;
    // The owner's targets looked at, the first of each: each needs its name from the server,
    // and a list of millions would hold the loop for minutes.
    static constexpr std::size_t maxOwnerTargets = 256;

    // Whether this client owns the clipboard now (asks the server: the SelectionClear telling
    // us otherwise may still be queued).
    bool ownsClipboard();
    // Hands what this client serves to the session's clipboard manager (SAVE_TARGETS on
    // CLIPBOARD_MANAGER), so that it outlives the process. True when there is nothing of ours
    // to hand over or the manager took it; false when no manager runs, it refused, or it did
    // not answer within `timeout` (the main loop blocks meanwhile, serving the manager).
    bool handOverToClipboardManager(std::chrono::milliseconds timeout);
    // Large content handed out in chunks and not yet taken by its requestor.
    std::size_t transfersUnderWay() const { return server_.transfersUnderWay(); }

private:
    struct Reply {
        unsigned long target = 0;
        bool arrived = false; // the answer is complete, whatever it is
        bool incremental = false;
        bool ok = false;
        unsigned long type = 0;
        int format = 0;
        std::vector<std::uint8_t> bytes;
        std::int64_t changeCountAtArrival = 0;
    };

    bool handle(XEvent& event);
    void receive(bool first);
    std::optional<Reply> request(unsigned long target);
    // Waits at most `stepTimeout` for the answer and for each further chunk, and at most
    // `transferTimeout` for the whole.
    std::optional<Reply> request(unsigned long selection, unsigned long target,
                                 std::chrono::milliseconds stepTimeout,
                                 std::chrono::milliseconds transferTimeout);
    std::vector<unsigned long> ownerTargets();
    unsigned long serverTime();

    X11Connection& connection_;
    std::chrono::milliseconds requestTimeout_;
    std::chrono::milliseconds transferTimeout_;
    unsigned long window_ = 0;
    unsigned long transferProperty_ = 0;
    int fixesEventBase_ = -1;
    int handlerId_ = 0;
    std::int64_t changeCount_ = 0;
    // The change whose owner let a request time out; its content is not asked for again.
    std::optional<std::int64_t> unansweredAt_;
    int unansweredAsks_ = 0;
    bool lastRequestTimedOut_ = false;
    bool lastReadUnanswered_ = false;
    std::optional<std::int64_t> lastAnswerAt_;
    bool owned_ = false;
    X11SelectionServer server_;
    Reply reply_;
    std::map<unsigned long, ProcessId> fetcherProcesses_; // a requestor window's client
    ObserverList changeObservers_;
    bool bridged_ = false;
};

} // namespace penwright::linux_platform
