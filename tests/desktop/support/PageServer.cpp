/*
 * Serves the test pages over HTTP on a loopback port, and carries commands from the test to a
 * page's script and the answers back. A background thread accepts connections and starts one
 * thread per connection, which reads a request, answers it and closes. The page long-polls /next
 * for commands, which ask queues under numbered ids, and posts each result to /done with its id,
 * which wakes ask. It also posts /hello on each load, which raises the count that waitForLoad
 * waits on. One mutex guards the queue, the answers, the load count and the stop flag, and one
 * condition variable signals every change to them.
 */
#include "desktop/support/PageServer.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

using namespace std::chrono_literals;

// How long a page's request for the next command is held open when there is none.
constexpr auto longPoll = 400ms;

// Only what handle needs; every header except Content-Length is dropped while reading.
struct Request {
    std::string method;
    std::string target;
    std::string body;
};

// Reads until the blank line after the headers and Content-Length bytes of body have arrived,
// waiting at most 5 s for each read. A timeout, a closed connection or an error gives nullopt. For
// example, headers ending at offset 120 with Content-Length 10 need 134 bytes; anything beyond
// that is ignored.
std::optional<Request> readRequest(int connection) {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    char chunk[4096];
    while (true) {
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                // Headers are parsed once, when the blank line first appears, and names are
                // matched case-insensitively. stoul skips the spaces after the colon and stops at
                // the \r that getline leaves.
                std::istringstream headers(data.substr(0, headerEnd));
                std::string line;
                while (std::getline(headers, line)) {
                    std::string lower;
                    for (const char c : line) {
                        lower.push_back(
                            static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
                    }
                    if (lower.starts_with("content-length:")) {
                        contentLength = std::stoul(line.substr(15));
                    }
                }
            }
        }
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
            break;
        }
        pollfd descriptor{connection, POLLIN, 0};
        if (poll(&descriptor, 1, 5000) <= 0) {
            return std::nullopt;
        }
        const ssize_t count = recv(connection, chunk, sizeof chunk, 0);
        if (count <= 0) {
            return std::nullopt;
        }
        data.append(chunk, static_cast<std::size_t>(count));
    }
    Request request;
    std::istringstream line(data.substr(0, data.find("\r\n")));
    line >> request.method >> request.target;
    request.body = data.substr(headerEnd + 4, contentLength);
    return request;
}

// Every response closes the connection and forbids caching, so each load fetches fresh files and
// each poll is a new request. Any status other than 200 is labelled Not Found. A failed send
// simply stops, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void respond(int connection, int status, const std::string& type, const std::string& body) {
    std::string response = "HTTP/1.1 " + std::to_string(status) +
                           (status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: " + type +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < response.size()) {
        const ssize_t count =
            send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

// Only .html and .js get text types; everything else is served as binary.
std::string contentType(const std::filesystem::path& file) {
    if (file.extension() == ".html") {
        return "text/html; charset=utf-8";
    }
    if (file.extension() == ".js") {
        return "text/javascript; charset=utf-8";
    }
    return "application/octet-stream";
}

// Finds the first "key=" in the target, without URL-decoding it. The value runs to the next & or,
// when there is none, to the end of the target. For example, "/done?id=7&x=1" with key id gives
// "7".
std::string queryValue(const std::string& target, const std::string& key) {
    const auto start = target.find(key + "=");
    if (start == std::string::npos) {
        return "";
    }
    const auto valueStart = start + key.size() + 1;
    return target.substr(valueStart, target.find('&', valueStart) - valueStart);
}

} // namespace

// The zeroed address asks for port 0, so the system picks a free port, which getsockname reads
// back. The acceptor thread starts last, once port_ is set.
PageServer::PageServer(std::filesystem::path root) : root_(std::move(root)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) {
            close(listener_);
        }
        throw std::runtime_error("the page server cannot listen on the loopback interface");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// Sets stop_ under the lock and wakes every waiter, so a held nextCommand returns early. The
// acceptor is joined first, so handlers_ no longer grows while the loop walks it.
PageServer::~PageServer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    acceptor_.join();
    for (std::thread& handler : handlers_) {
        handler.join();
    }
    close(listener_);
}

std::string PageServer::url(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + page;
}

// Polls the listener every 100 ms, so a stop is noticed within about that time. Each connection
// gets its own thread, which stays in handlers_ until destruction.
void PageServer::acceptLoop() {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) {
                return;
            }
        }
        pollfd descriptor{listener_, POLLIN, 0};
        if (poll(&descriptor, 1, 100) <= 0) {
            continue;
        }
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        handlers_.emplace_back([this, connection] {
            handle(connection);
            close(connection);
        });
    }
}

// Holds a page's poll for up to 400 ms. With nothing queued it answers "{}", which has no id, and
// the page polls again. For example, a queued (3, {"do":"dump"}) goes out as {"id":3,"do":"dump"},
// so every command must begin with "{".
std::string PageServer::nextCommand() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, longPoll, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) {
        return "{}";
    }
    auto [id, command] = pending_.front();
    pending_.pop_front();
    // The command's own members follow the id: "{" + "\"id\":N," + rest.
    return "{\"id\":" + std::to_string(id) + "," + command.substr(1);
}

// Dispatches on the path with the query string removed: /next, /done and /hello talk to the test,
// and any other path is a file under root_. Paths containing ".." are refused, as is "/" itself.
void PageServer::handle(int connection) {
    const auto request = readRequest(connection);
    if (!request) {
        return;
    }
    const std::string path = request->target.substr(0, request->target.find('?'));
    if (path == "/next") {
        respond(connection, 200, "application/json", nextCommand());
    } else if (path == "/done" && request->method == "POST") {
        {
            std::lock_guard lock(mutex_);
            // atoi gives 0 for a missing or malformed id; the body is stored as the answer that
            // ask picks up.
            answers_[std::atoi(queryValue(request->target, "id").c_str())] = request->body;
        }
        changed_.notify_all();
        respond(connection, 200, "application/json", "{}");
    } else if (path == "/hello" && request->method == "POST") {
        {
            std::lock_guard lock(mutex_);
            ++loads_;
            // The page's own report of its path, which open reads back and compares.
            lastPath_ = queryValue(request->target, "page");
        }
        changed_.notify_all();
        respond(connection, 200, "application/json", "{}");
    } else if (path.find("..") == std::string::npos && path.size() > 1) {
        const std::filesystem::path file = root_ / path.substr(1);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            respond(connection, 404, "text/plain", "not found");
            return;
        }
        std::ostringstream content;
        content << in.rdbuf();
        respond(connection, 200, contentType(file), content.str());
    } else {
        respond(connection, 404, "text/plain", "not found");
    }
}

// Queues the command under a fresh id and waits in 5 ms slices until its answer arrives or the
// timeout passes. Between slices it releases the lock to run idle, so idle never runs with the
// lock held.
std::optional<std::string> PageServer::ask(const std::string& command, double timeoutSeconds,
                                           const std::function<void()>& idle) {
    std::unique_lock lock(mutex_);
    const int id = nextId_++;
    pending_.emplace_back(id, command);
    changed_.notify_all();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeoutSeconds));
    while (!answers_.contains(id) && std::chrono::steady_clock::now() < deadline) {
        changed_.wait_for(lock, 5ms, [&] { return answers_.contains(id); });
        if (idle && !answers_.contains(id)) {
            lock.unlock();
            idle();
            lock.lock();
        }
    }
    if (!answers_.contains(id)) {
        // A page that never took it must not run it later.
        std::erase_if(pending_, [&](const auto& entry) { return entry.first == id; });
        return std::nullopt;
    }
    // The answer is moved out and its entry erased, so answers_ keeps nothing for finished ids.
    std::string answer = std::move(answers_[id]);
    answers_.erase(id);
    return answer;
}

// Also copies the last reported path when asked; both are read under one lock, so they belong to
// the same load.
int PageServer::loads(std::string* path) const {
    std::lock_guard lock(mutex_);
    if (path != nullptr) {
        *path = lastPath_;
    }
    return loads_;
}

// True once more than count loads have been seen, false at the timeout. Passing the value that
// loads() gave before an action waits for the next load.
bool PageServer::waitForLoad(int count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return loads_ > count; });
}

} // namespace penwright::desktop_test
