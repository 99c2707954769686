#include "update/LoopbackServer.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace penwright::update_test {

LoopbackServer::LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname below reads back the one that was
    // bound.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

// Order matters: stopping_ is set under the lock first, then stalled answers are woken, then
// shutdown makes accept4 return so run() sees the flag. join waits for run() to return before the
// listener is closed.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stallEnded_.notify_all();
    ::shutdown(listener_, SHUT_RDWR); // wakes accept()
    thread_.join();
    ::close(listener_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
}

void LoopbackServer::serveWithoutLength(const std::string& path, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    unsized_[path] = size;
}

void LoopbackServer::stall(const std::string& path) {
    std::lock_guard lock(mutex_);
    stalling_ = true;
    stalledPath_ = path;
}

void LoopbackServer::endStalls() {
    {
        std::lock_guard lock(mutex_);
        stalling_ = false;
    }
    stallEnded_.notify_all();
}

std::uint64_t LoopbackServer::bodyBytesSent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = sent_.find(path);
    return found == sent_.end() ? 0 : found->second;
}

int LoopbackServer::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
}

// Connections are served strictly one after another, so a stalled request blocks every later
// connection until endStalls or shutdown. A connection accepted once stopping_ is set is closed
// unanswered, and a failed accept4 while still running just loops.
void LoopbackServer::run() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                if (connection >= 0) {
                    ::close(connection);
                }
                return;
            }
        }
        if (connection >= 0) {
            answer(connection);
            ::close(connection);
        }
    }
}

// Reads until the blank line that ends the headers and ignores any request body. The path is the
// text between the first two spaces, so "GET /feed.json HTTP/1.1" gives "/feed.json". A connection
// that closes before the headers end is dropped without being counted.
void LoopbackServer::answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t count = ::read(connection, buffer, sizeof buffer);
        if (count <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(count));
    }
    const std::size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    std::string response;
    std::uint64_t unsized = 0;
    {
        std::unique_lock lock(mutex_);
        // Counted before the stall check, so a stalled request still shows up in requests().
        ++requests_[path];
        if (stalling_ && path == stalledPath_) {
            // Returns without writing anything, and run() then closes the connection, so the
            // client sees it end with no response.
            stallEnded_.wait(lock, [this] { return stopping_ || !stalling_; });
            return;
        }
        if (const auto found = unsized_.find(path); found != unsized_.end()) {
            unsized = found->second;
            response = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        } else {
            const auto body = bodies_.find(path);
            const std::string status = body == bodies_.end() ? "404 Not Found" : "200 OK";
            const std::string text = body == bodies_.end() ? "missing\n" : body->second;
            response = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(text.size()) +
                       "\r\nConnection: close\r\n\r\n" + text;
        }
    }
    if (!sendAll(connection, response.data(), response.size())) {
        return;
    }
    const std::string filler(64 * 1024, 'x');
    // Filler goes out in chunks of at most 64 KiB, so 150000 bytes go out as 65536, 65536 and
    // 18928. sent_ is updated after each chunk, so when a client stops reading, bodyBytesSent
    // keeps the last total reached.
    for (std::uint64_t sent = 0; sent < unsized;) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(filler.size(), unsized - sent));
        if (!sendAll(connection, filler.data(), size)) {
            return;
        }
        sent += size;
        std::lock_guard lock(mutex_);
        sent_[path] = sent;
    }
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a send to a peer that
// already closed fail instead of raising SIGPIPE.
bool LoopbackServer::sendAll(int connection, const char* bytes, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t count = ::send(connection, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace penwright::update_test
