#pragma once

#include "desktop/DesktopTest.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Pasteboard.hpp"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace penwright::desktop_test {

// Another application: its own X client with its own clipboard, on a thread with its own main
// loop, so that it answers while the test's side waits for answers (and the other way round).
class OtherClipboardClient {
public:
    using Job = std::function<void(linux_platform::X11Connection&, linux_platform::X11Pasteboard&)>;

    OtherClipboardClient();
    ~OtherClipboardClient();
    OtherClipboardClient(const OtherClipboardClient&) = delete;
    OtherClipboardClient& operator=(const OtherClipboardClient&) = delete;

    // Runs `job` on the other client's thread; `done` turns true once it has.
    void post(Job job, std::atomic<bool>& done);

private:
    void run();

    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::deque<std::function<void(linux_platform::X11Connection&, linux_platform::X11Pasteboard&)>>
        jobs_;
};

// A desktop test with another clipboard client beside it.
class ClipboardDesktopTest : public DesktopTest {
protected:
    // Runs `job` in the other client, serving the test's side meanwhile.
    void inOther(OtherClipboardClient::Job job);
    // The same, for jobs that need only the other client's clipboard.
    void inOther(std::function<void(linux_platform::X11Pasteboard&)> job);
    // Runs the main loop until the other client turns `flag` true (or 10 s pass).
    bool waitFor(const std::atomic<bool>& flag);

    OtherClipboardClient other;
};

std::vector<std::uint8_t> bytesOf(std::string_view text);

} // namespace penwright::desktop_test
