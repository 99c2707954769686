#pragma once

#include <condition_variable>
#include <cstdint>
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
    // Answers `path` with `size` filler bytes and no Content-Length, ending the body by closing.
    void serveWithoutLength(const std::string& path, std::uint64_t size);
    // Reads a request for `path` and then answers nothing until endStalls() or the end.
    void stall(const std::string& path);
    void endStalls();
    // How many requests asked for `path`.
    int requests(const std::string& path) const;
    // How many body bytes went out for `path` before the client stopped reading or the body ended.
    std::uint64_t bodyBytesSent(const std::string& path) const;

private:
    void run();
    void answer(int connection);
    bool sendAll(int connection, const char* bytes, std::size_t size);

    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, std::uint64_t> unsized_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::uint64_t> sent_;
    std::condition_variable stallEnded_;
    bool stalling_ = false;
    std::string stalledPath_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace penwright::update_test
