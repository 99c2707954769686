/*
 * Runs a second X clipboard client on its own thread, so that transfers between it and the test's
 * client can proceed while either side waits. Jobs are queued under a mutex and taken one per pass
 * of the thread's loop, which also iterates the thread's own GLib main context. The test thread
 * meanwhile turns its own loop in waitFor until the job sets its flag.
 */
#include "desktop/OtherClipboardClient.hpp"

#include <chrono>
#include <glib.h>

namespace penwright::desktop_test {

using linux_platform::X11Connection;
using linux_platform::X11Pasteboard;

OtherClipboardClient::OtherClipboardClient() {
    // The thread runs until the destructor sets stop_ and joins it; jobs still queued at that
    // point never run.
    thread_ = std::thread([this] { run(); });
}

OtherClipboardClient::~OtherClipboardClient() {
    stop_ = true;
    thread_.join();
}

void OtherClipboardClient::post(Job job, std::atomic<bool>& done) {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(
        [job = std::move(job), &done](X11Connection& connection, X11Pasteboard& pasteboard) {
            job(connection, pasteboard);
            done = true;
        });
}

void OtherClipboardClient::run() {
    GMainContext* context = g_main_context_new();
    // The context is this thread's default for the whole life of the connection and pasteboard
    // opened on it.
    g_main_context_push_thread_default(context);
    {
        const auto connection = X11Connection::open(context);
        X11Pasteboard pasteboard(*connection);
        while (!stop_) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (!jobs_.empty()) {
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
            }
            if (job) {
                job(*connection, pasteboard);
            }
            // A non-blocking iteration then a 1 ms sleep, so the loop keeps polling both the queue
            // and the stop flag.
            g_main_context_iteration(context, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The inner block has already destroyed the pasteboard and connection before the context is
    // popped and released.
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

void ClipboardDesktopTest::inOther(OtherClipboardClient::Job job) {
    std::atomic<bool> done = false;
    other.post(std::move(job), done);
    ASSERT_TRUE(waitFor(done));
}

bool ClipboardDesktopTest::waitFor(const std::atomic<bool>& flag) {
    // The other thread cannot wake this loop: look at the flag often.
    const auto waker = scheduler->scheduleRepeating(0.005, [] {});
    const bool finished = runUntil([&] { return flag.load(); }, 10);
    scheduler->cancel(waker);
    return finished;
}

void ClipboardDesktopTest::inOther(std::function<void(X11Pasteboard&)> job) {
    inOther([job = std::move(job)](X11Connection&, X11Pasteboard& client) { job(client); });
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace penwright::desktop_test
