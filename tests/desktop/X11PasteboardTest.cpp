#include "platform/linux/X11Pasteboard.hpp"

#include "desktop/DesktopTest.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Connection;
using linux_platform::X11Pasteboard;

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Another application: its own X client with its own clipboard, on a thread with its own main
// loop, so that it answers while this side waits for answers (and the other way round).
class OtherClient {
public:
    OtherClient() {
        thread_ = std::thread([this] { run(); });
    }
    ~OtherClient() {
        stop_ = true;
        thread_.join();
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Runs `job` on the other client's thread; `done` turns true once it has.
    void post(std::function<void(X11Pasteboard&)> job, std::atomic<bool>& done) {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back([job = std::move(job), &done](X11Pasteboard& pasteboard) {
            job(pasteboard);
            done = true;
        });
    }

private:
    void run() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        {
            const auto connection = X11Connection::open(context);
            X11Pasteboard pasteboard(*connection);
            while (!stop_) {
                std::function<void(X11Pasteboard&)> job;
                {
                    std::lock_guard lock(mutex_);
                    if (!jobs_.empty()) {
                        job = std::move(jobs_.front());
                        jobs_.pop_front();
                    }
                }
                if (job) {
                    job(pasteboard);
                }
                g_main_context_iteration(context, FALSE);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::deque<std::function<void(X11Pasteboard&)>> jobs_;
};

class X11PasteboardDesktop : public DesktopTest {
protected:
    // Runs `job` in the other client, serving our side meanwhile.
    void inOther(std::function<void(X11Pasteboard&)> job) {
        std::atomic<bool> done = false;
        other.post(std::move(job), done);
        // The other thread cannot wake this loop: look at the flag often.
        const auto waker = scheduler->scheduleRepeating(0.005, [] {});
        const bool finished = runUntil([&] { return done.load(); }, 10);
        scheduler->cancel(waker);
        ASSERT_TRUE(finished);
    }

    OtherClient other;
};

TEST_F(X11PasteboardDesktop, AnotherClientsCopyIsCountedAndReadBack) {
    X11Pasteboard pasteboard(*x11);
    const auto before = pasteboard.changeCount();
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("Grüße, 12 Oak St")); });
    EXPECT_TRUE(runUntil([&] { return pasteboard.changeCount() == before + 1; }));
    EXPECT_FALSE(pasteboard.ownsClipboard());

    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"text/plain;charset=utf-8"});
    EXPECT_EQ(pasteboard.string(), "Grüße, 12 Oak St");
    EXPECT_EQ(pasteboard.data("text/rtf"), std::nullopt);

    // A second copy is a second change.
    inOther([](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.setString("second")); });
    EXPECT_TRUE(runUntil([&] { return pasteboard.changeCount() == before + 2; }));
    EXPECT_EQ(pasteboard.string(), "second");
}

TEST_F(X11PasteboardDesktop, OurContentIsServedWithEveryTypeToAnotherClient) {
    X11Pasteboard pasteboard(*x11);
    const auto before = pasteboard.changeCount();
    const PasteboardItem snapshot{{{"text/plain;charset=utf-8", bytes("Café")},
                                   {"text/rtf", bytes("{\\rtf1 Caf\\'e9}")},
                                   {"text/html", bytes("<b>Café</b>")}}};
    ASSERT_TRUE(pasteboard.writeItems({snapshot}));
    EXPECT_TRUE(pasteboard.ownsClipboard());
    // Our own write is a change too.
    EXPECT_TRUE(runUntil([&] { return pasteboard.changeCount() == before + 1; }));
    EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{snapshot});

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

TEST_F(X11PasteboardDesktop, LosingTheClipboardDropsOurContent) {
    X11Pasteboard pasteboard(*x11);
    ASSERT_TRUE(pasteboard.setString("ours"));
    inOther([](X11Pasteboard& theirs) {
        ASSERT_TRUE(theirs.writeItems({PasteboardItem{{{"text/rtf", bytes("{\\rtf1 x}")}}}}));
    });
    EXPECT_TRUE(runUntil([&] { return !pasteboard.ownsClipboard(); }));
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"text/rtf"});
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    EXPECT_EQ(pasteboard.data("text/rtf"), bytes("{\\rtf1 x}"));

    // Clearing takes the clipboard with nothing on it.
    pasteboard.clear();
    EXPECT_TRUE(pasteboard.ownsClipboard());
    std::vector<std::string> theirTypes{"unread"};
    inOther([&](X11Pasteboard& theirs) { theirTypes = theirs.types(); });
    EXPECT_TRUE(theirTypes.empty());
}

} // namespace
} // namespace penwright::desktop_test
