#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace penwright::update_test {

// A tiny HTTP server on 127.0.0.1 and a port the system picks, serving fixed bodies by path
// (404 for anything else) on a thread of its own. Listening starts in the constructor, so a
// request made right after it is never refused.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    void serve(const std::string& path, std::string body);
    // How many requests asked for `path`.
    int requests(const std::string& path) const;

private:
    void run();
    void answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> requests_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace penwright::update_test
