/*
 * Exercises WlrDataControlPasteboard against sway, with wl-copy and wl-paste acting as the other
 * clients. The WlrPasteboard fixture counts every change report in reports and records the change
 * count in start once it has subscribed, so tests state changes as offsets from start. The helpers
 * start other clients and wait on them through run and finish, which keep the main loop turning.
 * That lets our pasteboard serve or receive data while the other client waits on it.
 */
#include "platform/linux/WlrDataControlPasteboard.hpp"

#include "wayland/WaylandTest.hpp"

#include <algorithm>
#include <csignal>
#include <functional>
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace penwright::wayland_test {
namespace {

using linux_platform::WlrDataControlPasteboard;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Copies the characters byte for byte into the same element type that data() returns, so the two
// can be compared directly.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Our clipboard on the compositor, with every change report counted.
class WlrPasteboard : public WaylandTest {
protected:
    void SetUp() override {
        WaylandTest::SetUp();
        // A skip or fatal assertion inside WaylandTest::SetUp only leaves that function; without
        // this return, the steps below would dereference a null connection.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Checking availability first makes a compositor without the protocol fail here,
        // separately from a failure of create itself.
        ASSERT_TRUE(WlrDataControlPasteboard::available(*connection));
        pasteboard = WlrDataControlPasteboard::create(*connection);
        ASSERT_TRUE(pasteboard);
        // The subscription is kept as a member so reports keep being counted for the whole test.
        subscription = pasteboard->observeChanges([this] { ++reports; });
        ASSERT_TRUE(subscription);
        // Read after subscribing, so every change from here on both moves the count and raises a
        // report.
        start = pasteboard->changeCount();
    }

    // Another client copies `text` as `mimeType` and keeps serving it until replaced.
    std::unique_ptr<ChildProcess> copyElsewhere(const std::string& text,
                                                const std::string& mimeType) {
        // The text goes in as ChildProcess's second argument. --foreground keeps wl-copy running
        // as this process instead of a detached one.
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{"wl-copy", "--foreground", "--type", mimeType}, text);
    }

    // What another client reads as `mimeType`; absent when it could not.
    std::optional<std::string> pastedElsewhere(const std::string& mimeType) {
        // --no-newline keeps the output exactly as served. Any nonzero exit, such as no selection
        // or a type not offered, gives nullopt.
        auto [status, output] = run({"wl-paste", "--no-newline", "--type", mimeType});
        if (status != 0) {
            return std::nullopt;
        }
        return output;
    }

    // The MIME types another client sees offered; empty when there is no selection.
    std::vector<std::string> typesElsewhere() {
        // wl-paste prints one type per line. For the output "a\nb\n", the first find gives 1 and
        // yields "a"; the next gives 3 and yields "b"; begin then reaches 4, the size, and the
        // loop stops.
        const auto [status, output] = run({"wl-paste", "--list-types"});
        std::vector<std::string> types;
        std::size_t begin = 0;
        while (status == 0 && begin < output.size()) {
            const auto end = output.find('\n', begin);
            types.push_back(output.substr(begin, end - begin));
            // Without a trailing newline, find returns npos, so substr takes the rest and begin
            // jumps to the end. A nonzero status never enters the loop and gives an empty list.
            begin = end == std::string::npos ? output.size() : end + 1;
        }
        return types;
    }

    std::unique_ptr<WlrDataControlPasteboard> pasteboard;
    std::unique_ptr<Subscription> subscription;
    int reports = 0;
    std::int64_t start = 0;
};

// Pairs the type another client copies under with the type we read it back as; for example, a
// "text/plain" copy is read as "text/plain;charset=utf-8".
struct CopyCase {
    const char* name;
    const char* mimeType; // as the other client offers it
    const char* type;     // as we read it
    const char* text;
};
// Only the case's name: its text is clipboard content, never printed.
void PrintTo(const CopyCase& copy, std::ostream* out) {
    *out << copy.name;
}

class WlrPasteboardCopies : public WlrPasteboard, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(WlrPasteboardCopies, AnotherClientsCopyIsReportedAndReadBack) {
    const CopyCase& copy = GetParam();
    const auto other = copyElsewhere(copy.text, copy.mimeType);
    // Exactly one report per copy: the wait ends at the first report, and the check after it rules
    // out a second one.
    ASSERT_TRUE(runUntil([&] { return reports > 0; }));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(pasteboard->changeCount(), start + 1);
    EXPECT_FALSE(pasteboard->ownsSelection());
    EXPECT_THAT(pasteboard->types(), Contains(std::string(copy.type)));

    const auto bytes = pasteboard->data(copy.type);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(*bytes == bytesOf(copy.text)) << "the read differs from the copy";
    // After a read from another client's offer, this holds the change count that the answer
    // belonged to.
    EXPECT_EQ(pasteboard->changeCountAtLastAnswer(), start + 1);
    // string() is checked only for cases read as plain text.
    if (std::string_view(copy.type) == pasteboard_type::plainText) {
        const auto text = pasteboard->string();
        EXPECT_TRUE(text == std::optional<std::string>(copy.text)) << "string() differs";
    }
}

// The last lambda names each instance after its case, such as
// Types/WlrPasteboardCopies.AnotherClientsCopyIsReportedAndReadBack/Html.
INSTANTIATE_TEST_SUITE_P(
    Types, WlrPasteboardCopies,
    ::testing::Values(CopyCase{"Utf8Text", "text/plain;charset=utf-8", "text/plain;charset=utf-8",
                               "wayland copy \xc3\xa9t\xc3\xa9"},
                      CopyCase{"PlainText", "text/plain", "text/plain;charset=utf-8", "plain copy"},
                      CopyCase{"X11Text", "UTF8_STRING", "text/plain;charset=utf-8",
                               "x11 style copy"},
                      CopyCase{"Html", "text/html", "text/html", "<b>bold</b> copy"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WlrPasteboard, OurStringIsPastedElsewhere) {
    const std::string text = "our copy \xe2\x82\xac";
    ASSERT_TRUE(pasteboard->setString(text));
    // The paste runs through run, which turns the main loop, so our pasteboard can serve wl-paste
    // while it waits.
    EXPECT_TRUE(pastedElsewhere("text/plain;charset=utf-8") == text) << "the paste differs";
    // Our own change report is only awaited after the paste has already succeeded.
    ASSERT_TRUE(runUntil([&] { return reports > 0; }));
    EXPECT_EQ(pasteboard->changeCount(), start + 1);
    EXPECT_TRUE(pasteboard->ownsSelection());
}

TEST_F(WlrPasteboard, OurOwnChangesAreCountedByTheTimeTheWriteReturns) {
    // The clipboard monitor marks its own writes by the change count read right after them.
    const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
        {"setString", [&] { return pasteboard->setString("one"); }},
        {"writeItems",
         [&] {
             return pasteboard->writeItems({PasteboardItem{{{"text/html", bytesOf("<p>")}}}});
         }},
        {"clear",
         [&] {
             pasteboard->clear();
             return true;
         }},
        {"setString again", [&] { return pasteboard->setString("two"); }},
    };
    // No loop runs between writes, so the report and the count must already have moved when each
    // write returns. For example, after clear, the third write, expected is start + 3 and reports
    // is 3.
    std::int64_t expected = start;
    for (const auto& [name, write] : writes) {
        ASSERT_TRUE(write()) << name;
        ++expected;
        EXPECT_EQ(reports, expected - start) << name;
        EXPECT_EQ(pasteboard->changeCount(), expected) << name;
    }
}

TEST_F(WlrPasteboard, EveryTypeWeWriteIsOfferedAndServed) {
    const std::string text = "caf\xc3\xa9";
    const std::string html = "<i>caf\xc3\xa9</i>";
    const std::string rtf = "{\\rtf1 cafe}";
    // Items are merged by type with the first item winning. The second item's text/html is
    // dropped, while its text/rtf is still offered.
    ASSERT_TRUE(
        pasteboard->writeItems({PasteboardItem{{
                                    {std::string(pasteboard_type::plainText), bytesOf(text)},
                                    {"text/html", bytesOf(html)},
                                }},
                                PasteboardItem{{
                                    {"text/html", bytesOf("<i>later, ignored</i>")},
                                    {"text/rtf", bytesOf(rtf)},
                                }}}));
    // ElementsAre fixes the order too: the plain-text item is offered under five names before the
    // other types.
    EXPECT_THAT(typesElsewhere(),
                ElementsAre("text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                            "STRING", "text/html", "text/rtf"));
    const struct {
        const char* mimeType;
        std::string expected;
    } reads[] = {
        {"text/plain;charset=utf-8", text},
        {"text/plain", text},
        {"UTF8_STRING", text},
        {"TEXT", text},
        {"STRING", "caf\xe9"}, // Latin-1
        {"text/html", html},
        {"text/rtf", rtf},
    };
    // Each read is a separate wl-paste run, so each one is a new transfer served from our
    // selection.
    for (const auto& read : reads) {
        EXPECT_TRUE(pastedElsewhere(read.mimeType) == read.expected)
            << read.mimeType << " is not served as written";
    }
}

TEST_F(WlrPasteboard, ClearLeavesNoSelection) {
    ASSERT_TRUE(pasteboard->setString("soon gone"));
    // Waiting for the report of the write keeps it apart from the report of the clear.
    ASSERT_TRUE(runUntil([&] { return reports == 1; }));
    pasteboard->clear();
    ASSERT_TRUE(runUntil([&] { return reports == 2; }));
    EXPECT_EQ(pasteboard->changeCount(), start + 2);
    EXPECT_FALSE(pasteboard->ownsSelection());
    EXPECT_THAT(pasteboard->types(), IsEmpty());
    EXPECT_FALSE(pasteboard->string().has_value());
    // Another client also sees no selection at all, not an empty one.
    EXPECT_THAT(typesElsewhere(), IsEmpty());
}

TEST_F(WlrPasteboard, EveryOneOfRapidCopiesIsReported) {
    // Fifty copies, each about 20 ms apart, check that close changes are neither merged nor
    // dropped.
    constexpr int copies = 50;
    // Another client copies again every 20 ms, each copy replacing the one before.
    ChildProcess burst({"sh", "-c",
                        "for i in $(seq " + std::to_string(copies) +
                            "); do wl-copy --foreground \"copy $i\" & sleep 0.02; done"});
    // The 60-second limit is well above the roughly one second the burst takes.
    EXPECT_TRUE(runUntil([&] { return reports >= copies; }, 60));
    // The shell exits 0 after starting its last copy; each backgrounded wl-copy runs until a later
    // copy replaces it.
    EXPECT_EQ(finish(burst), 0);
    // Exactly equal, not merely at least: no report is counted twice.
    EXPECT_EQ(reports, copies);
    EXPECT_EQ(pasteboard->changeCount(), start + copies);
    EXPECT_FALSE(pasteboard->ownsSelection());
}

TEST_F(WlrPasteboard, OurOwnSelectionIsAnsweredFromMemory) {
    const std::string text = "ours in memory";
    const std::string custom = "application/x-penwright-test";
    ASSERT_TRUE(pasteboard->writeItems({PasteboardItem{{
        {std::string(pasteboard_type::plainText), bytesOf(text)},
        {custom, bytesOf("custom bytes")},
    }}}));
    ASSERT_TRUE(runUntil([&] { return reports == 1; }));
    ASSERT_TRUE(pasteboard->ownsSelection());
    // Our type names, not the compositor's offer (which lists every alias of plain text).
    EXPECT_THAT(pasteboard->types(), ElementsAre(std::string(pasteboard_type::plainText), custom));
    EXPECT_TRUE(pasteboard->string() == text) << "our own text did not read back";
    EXPECT_TRUE(pasteboard->data(custom) == bytesOf("custom bytes"));
    // Answers from our own memory involve no transfer, so no change count is recorded.
    EXPECT_FALSE(pasteboard->changeCountAtLastAnswer().has_value());

    // Once another client copies, reads go to its offer again.
    const auto other = copyElsewhere("theirs", "text/plain;charset=utf-8");
    // Both conditions are needed: the report may arrive before ownership is seen to change.
    ASSERT_TRUE(runUntil([&] { return reports == 2 && !pasteboard->ownsSelection(); }));
    EXPECT_TRUE(pasteboard->string() == std::string("theirs")) << "the other copy did not read";
    EXPECT_EQ(pasteboard->changeCountAtLastAnswer(), start + 2);
}

TEST_F(WlrPasteboard, ANewReaderSeesTheSelectionThatWasThereBefore) {
    const auto other = copyElsewhere("already there", "text/plain;charset=utf-8");
    ASSERT_TRUE(runUntil([&] { return reports == 1; }));
    // A second client of ours, started after the copy: no change to report, the text to read.
    auto second = linux_platform::WaylandConnection::open(scheduler->context());
    ASSERT_TRUE(second);
    auto late = WlrDataControlPasteboard::create(*second);
    ASSERT_TRUE(late);
    // The late pasteboard starts at 0 because it has seen no change, yet it can still read the
    // selection that was already there.
    EXPECT_EQ(late->changeCount(), 0);
    EXPECT_TRUE(late->string() == std::string("already there")) << "the late read differs";
}

TEST_F(WlrPasteboard, AnOwnerThatNeverAnswersCostsOneDeadlineUntilTheNextChange) {
    // Another client that takes the selection and then stops serving it: its connection is on
    // a main context nobody runs.
    GMainContext* frozen = g_main_context_new();
    auto hungConnection = linux_platform::WaylandConnection::open(frozen);
    ASSERT_TRUE(hungConnection);
    auto hung = WlrDataControlPasteboard::create(*hungConnection);
    ASSERT_TRUE(hung);
    ASSERT_TRUE(hung->setString("never served"));
    ASSERT_TRUE(runUntil([&] { return reports == 1; }));

    // The read waits out one deadline and then gives up with nullopt.
    EXPECT_FALSE(pasteboard->string().has_value());
    EXPECT_FALSE(pasteboard->changeCountAtLastAnswer().has_value());
    // Not asked again: absent at once.
    EXPECT_FALSE(pasteboard->data(pasteboard_type::plainText).has_value());

    // A new copy is read again.
    const auto other = copyElsewhere("served", "text/plain;charset=utf-8");
    ASSERT_TRUE(runUntil([&] { return reports == 2; }));
    // A new change clears the unanswered state, so the next owner is asked again.
    EXPECT_TRUE(pasteboard->string() == std::string("served")) << "the next copy did not read";
    // The pasteboard is released before its connection, and both before the context they run on is
    // unreferenced.
    hung.reset();
    hungConnection.reset();
    g_main_context_unref(frozen);
}

TEST_F(WlrPasteboard, LargeContentTravelsBothWays) {
    // Far more than a pipe holds: written as the reader drains it, read in many chunks.
    std::string large;
    // Lines are appended until the text reaches 4 MiB; the last line may take it a little past
    // that.
    for (int i = 0; large.size() < 4 * 1024 * 1024; ++i) {
        large += "line " + std::to_string(i) + " of a large copy\n";
    }
    ASSERT_TRUE(pasteboard->setString(large));
    const auto pasted = pastedElsewhere("text/plain;charset=utf-8");
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->size(), large.size());
    EXPECT_TRUE(*pasted == large) << "the large paste differs";
    // Every transfer has ended by the time the paste process has finished.
    EXPECT_EQ(pasteboard->transfersUnderWay(), 0U);

    std::string theirs = large;
    // Reversing gives different content of exactly the same size, so a stale read of our own text
    // cannot pass.
    std::reverse(theirs.begin(), theirs.end());
    const auto other = copyElsewhere(theirs, "text/plain;charset=utf-8");
    ASSERT_TRUE(runUntil([&] { return !pasteboard->ownsSelection() && reports >= 2; }));
    const auto read = pasteboard->string();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), theirs.size());
    EXPECT_TRUE(*read == theirs) << "the large read differs";
}

TEST_F(WlrPasteboard, AReaderThatGoesAwayMidwayEndsOnlyItsOwnTransfer) {
    std::string large(4 * 1024 * 1024, 'x');
    ASSERT_TRUE(pasteboard->setString(large));
    // A reader that stops after a few bytes and goes, long before the rest is written.
    ChildProcess quitter(
        {"sh", "-c", "wl-paste --no-newline --type text/plain | head -c 10 >/dev/null"});
    // The write into its closed pipe must not end us (the default action of SIGPIPE).
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    EXPECT_TRUE(
        runUntil([&] { return quitter.finished() && pasteboard->transfersUnderWay() == 0; }));
    // Put back after the wait so later tests run with the handler they had before.
    std::signal(SIGPIPE, previous);
    // The failed transfer leaves our selection in place, and the next full read below still gets
    // every byte.
    EXPECT_TRUE(pasteboard->ownsSelection());
    EXPECT_TRUE(pastedElsewhere("text/plain;charset=utf-8") == large)
        << "the next reader did not get it all";
}

} // namespace
} // namespace penwright::wayland_test
