#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace penwright::desktop_test {

// Behaves as a desktop's clipboard manager does when it keeps a history: an X client of its
// own that watches CLIPBOARD (XFixes) and reads the text of every new owner right away, except
// content marked secret for password managers (the x-kde-passwordManagerHint target).
class WatchingClipboardManager {
public:
    // Watching once constructed; throws when it cannot open the display or XFixes is missing.
    WatchingClipboardManager();
    ~WatchingClipboardManager();
    WatchingClipboardManager(const WatchingClipboardManager&) = delete;
    WatchingClipboardManager& operator=(const WatchingClipboardManager&) = delete;

    // Every text it read, in order.
    std::vector<std::string> texts() const;
    // How many owners marked their content secret (and were not read).
    int secretsSkipped() const;
    // Owner changes seen, read or not.
    int changesSeen() const;

private:
    void run();

    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> started_ = false;
    std::string startError_;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    int secretsSkipped_ = 0;
    int changesSeen_ = 0;
};

} // namespace penwright::desktop_test
