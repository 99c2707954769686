/*
 * Runs a child program through posix_spawn with three pipes, one each for standard input, output
 * and error. One poll loop writes the input while reading both outputs, so neither side can block
 * forever on a full pipe while the other waits. Pipe owns both ends and closes them on every exit
 * path, including exceptions. SIGPIPE is ignored only while input is being written and then
 * restored, and the child is reaped with waitpid.
 */
#include "support/RunProcess.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace penwright::test_support {
namespace {

class Pipe {
public:
    Pipe() {
        // O_CLOEXEC keeps the pipes out of the child except where dup2 places them on 0, 1 and 2,
        // because dup2 clears that flag on the copy.
        if (::pipe2(fds_, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int end) {
        if (fds_[end] >= 0) {
            ::close(fds_[end]);
            fds_[end] = -1;
        }
    }
    int fds_[2] = {-1, -1};
};

} // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         std::string_view input) {
    Pipe in;
    Pipe out;
    Pipe err;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write(), STDERR_FILENO);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
    // The parent closes the child's ends; otherwise the output pipes would never report end of
    // file, since this process would still hold their write ends.
    in.closeRead();
    out.closeWrite();
    err.closeWrite();

    // A child that exits without reading its input must not kill us with SIGPIPE.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);

    ProcessResult result;
    std::size_t written = 0;
    if (input.empty()) {
        // With nothing to send, the child sees end of input at once.
        in.closeWrite();
    }
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3] = {
            {out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}, {in.write(), POLLOUT, 0}};
        if (!outOpen) {
            fds[0].fd = -1;
        }
        if (!errOpen) {
            fds[1].fd = -1;
        }
        // A timeout of -1 waits with no limit until some descriptor is ready.
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        char buffer[4096];
        const auto drain = [&](int index, std::string& sink, bool& open) {
            // POLLHUP and POLLERR are drained as well, so the read that returns 0 or fails is what
            // marks the stream closed.
            if ((fds[index].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                return;
            }
            const ssize_t count = ::read(fds[index].fd, buffer, sizeof buffer);
            if (count > 0) {
                sink.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                open = false;
            }
        };
        drain(0, result.out, outOpen);
        drain(1, result.err, errOpen);
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            // The pipe has room for at least PIPE_BUF bytes, so this write never blocks.
            const std::size_t chunk = std::min<std::size_t>(input.size() - written, PIPE_BUF);
            const ssize_t count = ::write(in.write(), input.data() + written, chunk);
            if (count > 0) {
                written += static_cast<std::size_t>(count);
            }
            // A failed write, such as EPIPE after the child closed its input, drops the rest of
            // the input instead of retrying.
            if (count < 0 || written == input.size()) {
                in.closeWrite();
            }
        }
    }
    // The loop can end while input is still unwritten, once both outputs have closed; closing here
    // frees the pipe before the wait.
    in.closeWrite();
    ::sigaction(SIGPIPE, &previous, nullptr);

    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child killed by a signal is reported like a shell does: SIGKILL, 9, gives 137.
        result.exitCode = 128 + WTERMSIG(status);
    }
    return result;
}

} // namespace penwright::test_support
