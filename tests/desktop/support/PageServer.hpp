#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace penwright::desktop_test {

// A small HTTP server on the loopback interface that serves the test pages and carries
// commands to them: the page's script (forms/web/control.js) fetches the next command and
// posts its answer back. What a test reads this way comes from the page's own DOM.
class PageServer {
public:
    // Serves the files under `root`; throws when no port can be bound.
    explicit PageServer(std::filesystem::path root);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // The address of a page under the root ("form.html", "styles/table.html").
    std::string url(const std::string& page) const;
    // Hands `command` (a JSON object without "id") to the page and waits for its answer, a
    // JSON text; absent when none came in time. `idle` runs every few milliseconds meanwhile.
    std::optional<std::string> ask(const std::string& command, double timeoutSeconds,
                                   const std::function<void()>& idle = {});
    // How many times a page has loaded and started listening; `path` is the last one's path.
    int loads(std::string* path = nullptr) const;
    // Waits until more than `count` loads happened.
    bool waitForLoad(int count, double timeoutSeconds) const;

private:
    void acceptLoop();
    void handle(int connection);
    std::string nextCommand();

    std::filesystem::path root_;
    int listener_ = -1;
    int port_ = 0;
    bool stop_ = false;
    std::thread acceptor_;
    std::vector<std::thread> handlers_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int nextId_ = 1;
    std::deque<std::pair<int, std::string>> pending_;
    std::map<int, std::string> answers_;
    int loads_ = 0;
    std::string lastPath_;
};

} // namespace penwright::desktop_test
