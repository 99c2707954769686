#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

typedef union _XEvent XEvent;
typedef struct _XDisplay Display;

namespace penwright::linux_platform {

class X11Connection;

// Answers other clients' requests for a selection this client owns: TARGETS, TIMESTAMP,
// MULTIPLE and every stored type, plain text also under the old text targets. Content larger
// than `incrThreshold` goes out in INCR chunks; a transfer under way keeps its own copy, so it
// finishes even when the selection changes hands meanwhile. A requestor that stops taking
// chunks for `transferTimeout` is given up on. What any client can make us copy is bounded: a
// MULTIPLE request is answered for its first `maxMultiplePairs` pairs and `maxMultipleBytes`
// of content (the other pairs get no property), and no transfer starts while those under way
// hold `maxBytesUnderWay`.
class X11SelectionServer {
public:
    using Content = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

    static constexpr std::size_t defaultIncrThreshold = 256 * 1024;
    static constexpr std::chrono::seconds transferTimeout{10};
    static constexpr std::size_t maxMultiplePairs = 64;
    static constexpr std::size_t maxMultipleBytes = 64 * 1024 * 1024;
    static constexpr std::size_t maxBytesUnderWay = 256 * 1024 * 1024;
    // A longer list of pairs is not read at all: the whole request is refused.
    static constexpr std::size_t maxMultipleListPairs = 4096;

    X11SelectionServer(X11Connection& connection, unsigned long window,
                       std::size_t incrThreshold = defaultIncrThreshold);
    ~X11SelectionServer();
    X11SelectionServer(const X11SelectionServer&) = delete;
    X11SelectionServer& operator=(const X11SelectionServer&) = delete;

    // What to serve from now on, and the server time ownership was taken at.
    void serve(Content content, unsigned long time);
    // Nothing to serve any more (transfers under way go on).
    void drop();
    const Content& content() const { return content_; }

    // Consumes the requests addressed to the owner window and the progress of INCR transfers.
    bool handle(XEvent& event);

    std::size_t transfersUnderWay() const { return transfers_.size(); }
    // The windows that were given a type of the content now served (not only its list of
    // targets), in the order they asked.
    const std::vector<unsigned long>& fetchedBy() const { return fetchedBy_; }
    // Whether another client has asked for the list of targets of the content now served.
    bool targetsAsked() const { return targetsAsked_; }

private:
    struct Transfer {
        unsigned long requestor = 0;
        unsigned long property = 0;
        unsigned long type = 0;
        std::vector<std::uint8_t> bytes;
        std::size_t offset = 0;
        std::chrono::steady_clock::time_point lastActivity;
    };

    void answer(const XEvent& event);
    // Writes `target` into the requestor's property; false when it cannot be given, or when its
    // content is larger than `budget`, which it is taken from.
    bool convert(unsigned long target, unsigned long requestor, unsigned long property,
                 std::size_t& budget);
    bool convertMultiple(unsigned long requestor, unsigned long property);
    void sendNextChunk(Transfer& transfer);
    void endTransfer(std::list<Transfer>::iterator transfer);
    void expireTransfers();
    std::size_t chunkSize() const;

    X11Connection& connection_;
    ::Display* display_;
    unsigned long window_;
    std::size_t incrThreshold_;
    Content content_;
    unsigned long time_ = 0;
    std::list<Transfer> transfers_;
    std::size_t bytesUnderWay_ = 0;
    std::vector<unsigned long> fetchedBy_;
    bool targetsAsked_ = false;
};

} // namespace penwright::linux_platform
