#include "platform/linux/X11Pasteboard.hpp"

#include "desktop/OtherClipboardClient.hpp"
#include "desktop/support/RawSelection.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <thread>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Connection;
using linux_platform::X11Pasteboard;

using X11PasteboardDesktop = ClipboardDesktopTest;

// Content that takes many INCR chunks, with every byte value in it.
std::vector<std::uint8_t> largeContent(std::size_t size) {
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>((i * 7919) ^ (i >> 11));
    }
    return out;
}

// A raw property of `window`, deleted after reading.
struct RawProperty {
    Atom type = None;
    int format = 0;
    std::vector<long> longs;
    std::string text;
};

RawProperty readProperty(Display* display, Window window, Atom property) {
    RawProperty out;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &out.type, &out.format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (out.format == 32) {
            out.longs.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        } else {
            out.text.assign(reinterpret_cast<char*>(data), count);
        }
        XFree(data);
    }
    return out;
}

// Asks the clipboard owner for `target` the way a plain Xlib client does; the answer's
// property, or None when refused or not answered.
Atom convertRaw(Display* display, Window window, Atom target, Atom property,
                Time time = CurrentTime) {
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), target, property, window,
                      time);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
            return event.xselection.property;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return None;
}

TEST_F(X11PasteboardDesktop, AnotherClientsCopyIsCountedAndReadBack) {
    X11Pasteboard board(*x11);
    const auto before = board.changeCount();
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("Grüße, 12 Oak St")); });
    EXPECT_TRUE(runUntil([&] { return board.changeCount() == before + 1; }));
    EXPECT_FALSE(board.ownsClipboard());

    EXPECT_EQ(board.types(), std::vector<std::string>{"text/plain;charset=utf-8"});
    EXPECT_EQ(board.string(), "Grüße, 12 Oak St");
    EXPECT_EQ(board.data("text/rtf"), std::nullopt);

    // A second copy is a second change.
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("second")); });
    EXPECT_TRUE(runUntil([&] { return board.changeCount() == before + 2; }));
    EXPECT_EQ(board.string(), "second");
}

// Reports come from the main loop's event handling alone: nothing here asks for the count.
TEST_F(X11PasteboardDesktop, EveryChangeIsReportedToObserversUntilTheyLeave) {
    X11Pasteboard board(*x11);
    int reports = 0;
    auto subscription = board.observeChanges([&] { ++reports; });
    ASSERT_NE(subscription, nullptr);
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("another client's copy")); });
    EXPECT_TRUE(runUntil([&] { return reports == 1; }));
    ASSERT_TRUE(board.setString("our own write"));
    EXPECT_TRUE(runUntil([&] { return reports == 2; })) << "ours are reported too";

    subscription.reset();
    const auto before = board.changeCount();
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("unobserved")); });
    EXPECT_TRUE(runUntil([&] { return board.changeCount() == before + 1; }));
    EXPECT_EQ(reports, 2);
}

// The answer to a read is placed among the changes as the server ordered them.
TEST_F(X11PasteboardDesktop, AnAnswerKeepsTheChangeItCameIn) {
    X11Pasteboard board(*x11);
    const auto before = board.changeCount();
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("answered copy")); });
    EXPECT_TRUE(runUntil([&] { return board.changeCount() == before + 1; }));
    EXPECT_EQ(board.string(), "answered copy");
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("a later copy")); });
    EXPECT_TRUE(runUntil([&] { return board.changeCount() == before + 2; }));
    EXPECT_EQ(board.changeCountAtLastAnswer(), before + 1);
    ASSERT_TRUE(board.setString("ours"));
    EXPECT_EQ(board.string(), "ours");
    EXPECT_EQ(board.changeCountAtLastAnswer(), std::nullopt) << "our own content is no answer";
}

TEST_F(X11PasteboardDesktop, OurContentIsServedWithEveryTypeToAnotherClient) {
    X11Pasteboard board(*x11);
    const auto before = board.changeCount();
    const PasteboardItem snapshot{{{"text/plain;charset=utf-8", bytesOf("Café")},
                                   {"text/rtf", bytesOf("{\\rtf1 Caf\\'e9}")},
                                   {"text/html", bytesOf("<b>Café</b>")}}};
    ASSERT_TRUE(board.writeItems({snapshot}));
    EXPECT_TRUE(board.ownsClipboard());
    // Our own write is a change too.
    EXPECT_TRUE(runUntil([&] { return board.changeCount() == before + 1; }));
    EXPECT_EQ(board.items(), std::vector<PasteboardItem>{snapshot});

    std::vector<PasteboardItem> read;
    std::optional<std::vector<std::uint8_t>> latin1;
    inOther([&](X11Pasteboard& theirs) {
        read = theirs.items();
        // An old client asking for STRING gets Latin-1.
        latin1 = theirs.data("STRING");
    });
    EXPECT_EQ(read, std::vector<PasteboardItem>{snapshot});
    EXPECT_EQ(latin1, (std::vector<std::uint8_t>{'C', 'a', 'f', 0xE9}));
}

TEST_F(X11PasteboardDesktop, LargeContentTravelsInChunksBothWays) {
    X11Pasteboard board(*x11);
    // Ours to theirs: an image far over the one-request threshold, beside short text.
    const PasteboardItem ours{
        {{"text/plain;charset=utf-8", bytesOf("caption")}, {"image/png", largeContent(1'500'000)}}};
    ASSERT_TRUE(board.writeItems({ours}));
    std::vector<PasteboardItem> theirRead;
    inOther([&](X11Pasteboard& theirs) { theirRead = theirs.items(); });
    EXPECT_EQ(theirRead, std::vector<PasteboardItem>{ours});
    EXPECT_EQ(board.transfersUnderWay(), 0u);

    // Theirs to ours: a long text is read whole, under each of its names.
    const std::vector<std::uint8_t> text(700'000, 'x');
    inOther([&](X11Pasteboard& theirs) {
        ASSERT_TRUE(theirs.writeItems({PasteboardItem{
            {{"text/plain;charset=utf-8", text}, {"text/html", largeContent(300'000)}}}}));
    });
    EXPECT_TRUE(runUntil([&] { return !board.ownsClipboard(); }));
    EXPECT_EQ(board.data("text/plain;charset=utf-8"), text);
    EXPECT_EQ(board.data("text/html"), largeContent(300'000));
}

// An owner written with plain Xlib that starts an INCR transfer and hands out up to `chunks`
// chunks, each `pause` after it is asked for, counting them in `sent`; then it ends the
// transfer when `finishes`, else falls silent, until `stop`.
struct IncrOwnerPace {
    int chunks = 1;
    std::chrono::milliseconds pause{0};
    bool finishes = false;
};

void incrOwner(X11Connection& connection, const std::atomic<bool>& stop, IncrOwnerPace pace,
               std::atomic<int>& sent) {
    Display* display = connection.display();
    const Window window =
        XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, connection.atom("CLIPBOARD"), window, CurrentTime);
    XFlush(display);
    Window requestor = None;
    Atom property = None;
    bool ended = false;
    XEvent event;
    while (!stop) {
        if (XCheckTypedWindowEvent(display, window, SelectionRequest, &event)) {
            const auto& request = event.xselectionrequest;
            requestor = request.requestor;
            property = request.property;
            XSelectInput(display, requestor, PropertyChangeMask);
            const long size = 100'000;
            XChangeProperty(display, requestor, property, connection.atom("INCR"), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
            answerSelectionRequest(display, &request, property);
        } else if (requestor != None && !ended &&
                   XCheckTypedWindowEvent(display, requestor, PropertyNotify, &event) &&
                   event.xproperty.state == PropertyDelete) {
            std::this_thread::sleep_for(pace.pause);
            const bool last = sent == pace.chunks;
            const std::vector<std::uint8_t> chunk(last ? 0 : 1000, 'p');
            if (!last || pace.finishes) {
                XChangeProperty(display, requestor, property, connection.atom("image/png"), 8,
                                PropModeReplace, chunk.data(), static_cast<int>(chunk.size()));
                XFlush(display);
            }
            if (last) {
                ended = true;
            } else {
                ++sent;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    XDestroyWindow(display, window);
    XFlush(display);
}

TEST_F(X11PasteboardDesktop, AnOwnerThatStopsMidTransferGivesNoContent) {
    X11Pasteboard board(*x11, std::chrono::milliseconds(300));
    std::atomic<bool> stop = false;
    std::atomic<bool> stopped = false;
    const auto before = board.changeCount();
    std::atomic<int> sent = 0;
    other.post([&](X11Connection& connection,
                   X11Pasteboard&) { incrOwner(connection, stop, IncrOwnerPace{}, sent); },
               stopped);
    ASSERT_TRUE(runUntil([&] { return board.changeCount() > before; }));
    // A partial image is no image.
    EXPECT_EQ(board.data("image/png"), std::nullopt);
    stop = true;
    EXPECT_TRUE(waitFor(stopped));
}

// Each chunk comes well within the wait for one, but the whole would take ten times the
// transfer's deadline: the read gives up with the owner still sending.
TEST_F(X11PasteboardDesktop, AnOwnerThatTricklesChunksCannotHoldTheLoop) {
    const IncrOwnerPace pace{100, std::chrono::milliseconds(50), true};
    X11Pasteboard board(*x11, std::chrono::milliseconds(1000),
                        linux_platform::X11SelectionServer::defaultIncrThreshold,
                        std::chrono::milliseconds(500));
    std::atomic<bool> stop = false;
    std::atomic<bool> stopped = false;
    std::atomic<int> sent = 0;
    const auto before = board.changeCount();
    other.post(
        [&](X11Connection& connection, X11Pasteboard&) { incrOwner(connection, stop, pace, sent); },
        stopped);
    ASSERT_TRUE(runUntil([&] { return board.changeCount() > before; }));
    EXPECT_EQ(board.data("image/png"), std::nullopt);
    EXPECT_GT(sent, 0) << "the transfer had started";
    EXPECT_LT(sent, pace.chunks) << "the read waited for the whole trickle";
    stop = true;
    EXPECT_TRUE(waitFor(stopped));
}

TEST_F(X11PasteboardDesktop, PlainXlibClientsGetTimestampAndMultiple) {
    X11Pasteboard board(*x11);
    ASSERT_TRUE(board.writeItems({PasteboardItem{
        {{"text/plain;charset=utf-8", bytesOf("Oak St")}, {"text/html", bytesOf("<i>Oak</i>")}}}}));

    RawProperty timestamp;
    Atom beforeTaken = 1;
    Atom afterTaken = None;
    RawProperty pairs;
    RawProperty utf8;
    RawProperty html;
    inOther([&](X11Connection& connection, X11Pasteboard&) {
        Display* display = connection.display();
        const Window window =
            XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
        const Atom stamp = connection.atom("STAMP");
        if (convertRaw(display, window, connection.atom("TIMESTAMP"), stamp) == stamp) {
            timestamp = readProperty(display, window, stamp);
        }
        // A request stamped before we took the clipboard was meant for the previous owner.
        if (timestamp.longs.size() == 1) {
            const auto taken = static_cast<Time>(timestamp.longs[0]);
            const Atom text = connection.atom("UTF8_STRING");
            beforeTaken = convertRaw(display, window, text, stamp, taken - 1);
            afterTaken = convertRaw(display, window, text, stamp, taken + 1);
        }
        const Atom list = connection.atom("LIST");
        const long request[] = {static_cast<long>(connection.atom("UTF8_STRING")),
                                static_cast<long>(connection.atom("A")),
                                static_cast<long>(connection.atom("image/png")),
                                static_cast<long>(connection.atom("B")),
                                static_cast<long>(connection.atom("text/html")),
                                static_cast<long>(connection.atom("C"))};
        XChangeProperty(display, window, list, connection.atom("ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(request), 6);
        if (convertRaw(display, window, connection.atom("MULTIPLE"), list) == list) {
            pairs = readProperty(display, window, list);
            utf8 = readProperty(display, window, connection.atom("A"));
            html = readProperty(display, window, connection.atom("C"));
        }
        XDestroyWindow(display, window);
    });
    EXPECT_EQ(timestamp.type, XA_INTEGER);
    ASSERT_EQ(timestamp.longs.size(), 1u);
    EXPECT_NE(timestamp.longs[0], 0);
    EXPECT_EQ(beforeTaken, static_cast<Atom>(None));
    EXPECT_EQ(afterTaken, x11->atom("STAMP"));

    // The type we do not hold comes back with no property; the others are delivered.
    ASSERT_EQ(pairs.longs.size(), 6u);
    EXPECT_EQ(pairs.longs[1], static_cast<long>(x11->atom("A")));
    EXPECT_EQ(pairs.longs[3], static_cast<long>(None));
    EXPECT_EQ(pairs.longs[5], static_cast<long>(x11->atom("C")));
    EXPECT_EQ(utf8.text, "Oak St");
    EXPECT_EQ(html.text, "<i>Oak</i>");
}

// Any client may ask for the whole clipboard many times over in one MULTIPLE request: only the
// first pairs, and no more bytes than one request may have, are given; the others get no
// property, as the selection protocol answers a pair it refuses.
TEST_F(X11PasteboardDesktop, AMultipleRequestIsAnsweredWithinBounds) {
    using linux_platform::X11SelectionServer;
    X11Pasteboard board(*x11);
    // Two copies fit in what one request may have, a third does not.
    const std::size_t imageSize = X11SelectionServer::maxMultipleBytes / 3 + 1;
    ASSERT_TRUE(board.writeItems(
        {PasteboardItem{{{"text/plain;charset=utf-8", bytesOf("Oak St")},
                         {"image/png", std::vector<std::uint8_t>(imageSize, 'i')}}}}));
    const struct {
        const char* what;
        const char* target;
        std::size_t pairs;
        std::size_t given;
    } cases[] = {
        {"many pairs", "UTF8_STRING", 1000, X11SelectionServer::maxMultiplePairs},
        {"large content", "image/png", 8, 2},
        {"a list too long to read", "UTF8_STRING", X11SelectionServer::maxMultipleListPairs + 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawProperty pairs;
        std::string first;
        bool answered = false;
        inOther([&](X11Connection& connection, X11Pasteboard&) {
            Display* display = connection.display();
            const Window window =
                XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
            std::vector<long> request;
            for (std::size_t i = 0; i < c.pairs; ++i) {
                request.push_back(static_cast<long>(connection.atom(c.target)));
                request.push_back(static_cast<long>(connection.atom("P" + std::to_string(i % 50))));
            }
            const Atom list = connection.atom("LIST");
            XChangeProperty(display, window, list, connection.atom("ATOM_PAIR"), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(request.data()),
                            static_cast<int>(request.size()));
            answered = convertRaw(display, window, connection.atom("MULTIPLE"), list) == list;
            pairs = readProperty(display, window, list);
            first = readProperty(display, window, connection.atom("P0")).text;
            XDestroyWindow(display, window);
        });
        if (c.given == 0) {
            EXPECT_FALSE(answered);
            continue;
        }
        ASSERT_TRUE(answered);
        ASSERT_EQ(pairs.longs.size(), 2 * c.pairs);
        // The first pairs are given, every later one refused.
        std::vector<bool> given;
        for (std::size_t i = 0; i < c.pairs; ++i) {
            given.push_back(pairs.longs[2 * i + 1] != static_cast<long>(None));
        }
        std::vector<bool> expected(c.pairs, false);
        std::fill_n(expected.begin(), c.given, true);
        EXPECT_EQ(given, expected);
        if (std::string(c.target) == "UTF8_STRING") {
            EXPECT_EQ(first, "Oak St");
        }
    }
}

// An owner written with plain Xlib that answers each request for image/png at once with `size`
// bytes in one property, never in INCR chunks (appended in pieces a request can carry).
void oneShotOwner(X11Connection& connection, const std::atomic<bool>& stop, std::size_t size) {
    Display* display = connection.display();
    const Window window =
        XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, connection.atom("CLIPBOARD"), window, CurrentTime);
    XFlush(display);
    const std::size_t piece = 4 * 1024 * 1024;
    const std::vector<std::uint8_t> bytes(piece, 'b');
    XEvent event;
    while (!stop) {
        if (!XCheckTypedWindowEvent(display, window, SelectionRequest, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const auto& request = event.xselectionrequest;
        const bool served = request.target == connection.atom("image/png");
        for (std::size_t written = 0; served && (written < size || written == 0);
             written += piece) {
            XChangeProperty(display, request.requestor, request.property,
                            connection.atom("image/png"), 8,
                            written == 0 ? PropModeReplace : PropModeAppend, bytes.data(),
                            static_cast<int>(std::min(piece, size - written)));
        }
        answerSelectionRequest(display, &request, served ? request.property : None);
    }
    XDestroyWindow(display, window);
    XFlush(display);
}

// An answer in one piece is held to the bound of one in chunks: one over it is refused.
TEST_F(X11PasteboardDesktop, AnAnswerInOnePieceIsReadOnlyWithinTheBound) {
    const struct {
        std::size_t size;
        bool read;
    } cases[] = {{1024 * 1024, true}, {X11Pasteboard::maxTransferBytes + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Writing the large answer takes the owner a while: the waits are generous.
        X11Pasteboard board(*x11, std::chrono::seconds(20),
                            linux_platform::X11SelectionServer::defaultIncrThreshold,
                            std::chrono::seconds(40));
        std::atomic<bool> stop = false;
        std::atomic<bool> stopped = false;
        const auto before = board.changeCount();
        other.post([&](X11Connection& connection,
                       X11Pasteboard&) { oneShotOwner(connection, stop, c.size); },
                   stopped);
        ASSERT_TRUE(runUntil([&] { return board.changeCount() > before; }));
        const auto image = board.data("image/png");
        EXPECT_FALSE(board.lastReadUnanswered());
        EXPECT_EQ(image.has_value(), c.read);
        if (image) {
            EXPECT_EQ(image->size(), c.size);
        }
        stop = true;
        EXPECT_TRUE(waitFor(stopped));
    }
}

// An owner written with plain Xlib that answers TARGETS with `targets` and refuses the rest.
void listingOwner(X11Connection& connection, const std::atomic<bool>& stop,
                  const std::vector<long>& targets) {
    Display* display = connection.display();
    const Window window =
        XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, connection.atom("CLIPBOARD"), window, CurrentTime);
    XFlush(display);
    XEvent event;
    while (!stop) {
        if (!XCheckTypedWindowEvent(display, window, SelectionRequest, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const auto& request = event.xselectionrequest;
        const bool listed = request.target == connection.atom("TARGETS");
        if (listed) {
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(targets.data()),
                            static_cast<int>(targets.size()));
        }
        answerSelectionRequest(display, &request, listed ? request.property : None);
    }
    XDestroyWindow(display, window);
    XFlush(display);
}

// Each target's name is a round trip to the server: a list of thousands is looked at up to a
// bound, each target once.
TEST_F(X11PasteboardDesktop, AnOwnersListOfTargetsIsReadUpToABound) {
    X11Pasteboard board(*x11);
    std::vector<std::string> names;
    std::vector<long> targets;
    for (std::size_t i = 0; i < 3 * X11Pasteboard::maxOwnerTargets; ++i) {
        names.push_back("x-type-" + std::to_string(i));
        const auto atom = static_cast<long>(x11->atom(names.back()));
        targets.insert(targets.end(), {atom, atom}); // each listed twice
    }
    std::atomic<bool> stop = false;
    std::atomic<bool> stopped = false;
    const auto before = board.changeCount();
    other.post(
        [&](X11Connection& connection, X11Pasteboard&) { listingOwner(connection, stop, targets); },
        stopped);
    ASSERT_TRUE(runUntil([&] { return board.changeCount() > before; }));
    names.resize(X11Pasteboard::maxOwnerTargets);
    EXPECT_EQ(board.types(), names);
    stop = true;
    EXPECT_TRUE(waitFor(stopped));
}

// A hung application: it owns the clipboard (taking it again when `retake` is set) and counts
// the requests it never answers.
void silentOwner(X11Connection& connection, const std::atomic<bool>& stop,
                 std::atomic<bool>& retake, std::atomic<int>& requests) {
    Display* display = connection.display();
    const Window window =
        XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, connection.atom("CLIPBOARD"), window, CurrentTime);
    XFlush(display);
    XEvent event;
    while (!stop) {
        if (XCheckTypedWindowEvent(display, window, SelectionRequest, &event)) {
            ++requests;
        } else if (retake.exchange(false)) {
            XSetSelectionOwner(display, connection.atom("CLIPBOARD"), window, CurrentTime);
            XFlush(display);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    XDestroyWindow(display, window);
    XFlush(display);
}

TEST_F(X11PasteboardDesktop, AHungOwnerIsAskedAFewTimesPerCopy) {
    X11Pasteboard board(*x11, std::chrono::milliseconds(150));
    std::atomic<bool> stop = false;
    std::atomic<bool> retake = false;
    std::atomic<bool> stopped = false;
    std::atomic<int> requests = 0;
    const auto before = board.changeCount();
    other.post([&](X11Connection& connection,
                   X11Pasteboard&) { silentOwner(connection, stop, retake, requests); },
               stopped);
    ASSERT_TRUE(runUntil([&] { return board.changeCount() > before; }));

    // A read waits once however many plain-text names there are, and says it went unanswered:
    // the content is unknown, not empty. A busy owner gets a few more chances; then every read
    // answers at once, until the clipboard changes.
    for (int read = 0; read < X11Pasteboard::maxAsksOfASilentOwner + 2; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(board.string(), std::nullopt);
        EXPECT_TRUE(board.lastReadUnanswered());
    }
    EXPECT_EQ(board.data("text/rtf"), std::nullopt);
    EXPECT_TRUE(board.types().empty());
    EXPECT_EQ(requests.load(), X11Pasteboard::maxAsksOfASilentOwner);

    // A new copy, even from the same window, is asked for again.
    const auto copied = board.changeCount();
    retake = true;
    ASSERT_TRUE(runUntil([&] { return board.changeCount() > copied; }));
    EXPECT_EQ(board.string(), std::nullopt);
    EXPECT_EQ(requests.load(), X11Pasteboard::maxAsksOfASilentOwner + 1);
    stop = true;
    EXPECT_TRUE(waitFor(stopped));
}

// A clipboard manager as desktops run one: asked to SAVE_TARGETS, it copies every type from
// the clipboard's owner, takes the clipboard and serves them itself until `stop`.
void clipboardManager(X11Connection& connection, X11Pasteboard& clipboard,
                      const std::atomic<bool>& stop, std::atomic<bool>& ready) {
    Display* display = connection.display();
    const Window window =
        XCreateSimpleWindow(display, connection.rootWindow(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, connection.atom("CLIPBOARD_MANAGER"), window, CurrentTime);
    std::optional<XSelectionRequestEvent> pending;
    const int handler = connection.addHandler([&](XEvent& event) {
        if (event.type != SelectionRequest || event.xselectionrequest.owner != window) {
            return false;
        }
        pending = event.xselectionrequest;
        return true;
    });
    XFlush(display);
    ready = true;
    while (!stop) {
        connection.dispatchPending();
        if (pending) {
            const XSelectionRequestEvent request = *pending;
            pending.reset();
            bool saved = false;
            if (request.target == connection.atom("SAVE_TARGETS")) {
                const auto items = clipboard.items();
                saved = !items.empty() && clipboard.writeItems(items);
            }
            if (saved) {
                XChangeProperty(display, request.requestor, request.property,
                                connection.atom("NULL"), 32, PropModeReplace, nullptr, 0);
            }
            answerSelectionRequest(display, &request, saved ? request.property : None);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    connection.removeHandler(handler);
    XDestroyWindow(display, window);
    XFlush(display);
}

TEST_F(X11PasteboardDesktop, TheClipboardManagerKeepsOurContentAfterWeAreGone) {
    const PasteboardItem content{{{"text/plain;charset=utf-8", bytesOf("kept")},
                                  {"text/html", bytesOf("<b>kept</b>")},
                                  {"image/png", largeContent(500'000)}}};
    {
        // Without a manager nothing can keep it, and we say so.
        X11Pasteboard ours(*x11);
        ASSERT_TRUE(ours.writeItems({content}));
        EXPECT_FALSE(ours.handOverToClipboardManager(std::chrono::milliseconds(500)));
        EXPECT_TRUE(ours.ownsClipboard());
        // An empty clipboard of ours (one put back empty after a paste) has nothing to keep.
        ASSERT_TRUE(ours.writeItems({}));
        EXPECT_TRUE(ours.handOverToClipboardManager(std::chrono::milliseconds(500)));
    }

    std::atomic<bool> stop = false;
    std::atomic<bool> ready = false;
    std::atomic<bool> stopped = false;
    other.post([&](X11Connection& connection,
                   X11Pasteboard& theirs) { clipboardManager(connection, theirs, stop, ready); },
               stopped);
    ASSERT_TRUE(waitFor(ready));
    {
        X11Pasteboard ours(*x11);
        ASSERT_TRUE(ours.writeItems({content}));
        EXPECT_TRUE(ours.handOverToClipboardManager(std::chrono::seconds(5)));
    }
    // We are gone; whoever pastes now gets every type from the manager.
    X11Pasteboard reader(*x11);
    EXPECT_FALSE(reader.ownsClipboard());
    EXPECT_EQ(reader.items(), std::vector<PasteboardItem>{content});
    // Nothing of ours is left to hand over.
    EXPECT_TRUE(reader.handOverToClipboardManager(std::chrono::milliseconds(100)));
    stop = true;
    EXPECT_TRUE(waitFor(stopped));
}

// Taking the clipboard back before the loss's SelectionClear was handled: that clear is stale
// and must not drop what we serve now.
TEST_F(X11PasteboardDesktop, AClearLeftFromAnEarlierLossKeepsTheNewContent) {
    X11Pasteboard board(*x11);
    ASSERT_TRUE(board.setString("first"));
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("theirs")); });
    ASSERT_TRUE(board.setString("second"));
    // Whatever is queued for us is handled now.
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(board.ownsClipboard());
    std::optional<std::string> seen;
    inOther([&](X11Pasteboard& theirs) { seen = theirs.string(); });
    EXPECT_EQ(seen, std::optional<std::string>("second"));
}

TEST_F(X11PasteboardDesktop, LosingTheClipboardDropsOurContent) {
    X11Pasteboard board(*x11);
    ASSERT_TRUE(board.setString("ours"));
    inOther([](X11Pasteboard& theirs) {
        ASSERT_TRUE(theirs.writeItems({PasteboardItem{{{"text/rtf", bytesOf("{\\rtf1 x}")}}}}));
    });
    EXPECT_TRUE(runUntil([&] { return !board.ownsClipboard(); }));
    EXPECT_EQ(board.types(), std::vector<std::string>{"text/rtf"});
    EXPECT_EQ(board.string(), std::nullopt);
    EXPECT_EQ(board.data("text/rtf"), bytesOf("{\\rtf1 x}"));

    // Clearing takes the clipboard with nothing on it.
    board.clear();
    EXPECT_TRUE(board.ownsClipboard());
    std::vector<std::string> theirTypes{"unread"};
    inOther([&](X11Pasteboard& theirs) { theirTypes = theirs.types(); });
    EXPECT_TRUE(theirTypes.empty());
}

} // namespace
} // namespace penwright::desktop_test
