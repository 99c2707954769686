/*
 * Starts child processes with posix_spawn and, when waiting, collects their output and exit
 * status. run and runLimited both go through start, which treats a null limit as "do not wait". A
 * waited child gets two close-on-exec pipes and is spawned and added to children_ under mutex_.
 * drain then reads both pipes to their end, and the child is reaped. cancel kills every listed
 * child and, through cancelled_, refuses later waited starts. Descriptor, SpawnActions and
 * SpawnAttributes release what they hold on every return from start.
 */
#include "platform/linux/PosixProcessRunner.hpp"

#include "store/FileBytes.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The spawned child inherits this process's whole environment through this pointer.
extern char** environ;

namespace penwright::linux_platform {
namespace {

// Owns one file descriptor and closes it on destruction or replacement. The value -1 means none,
// so a negative fd left by a failed pipe2 or open is never closed.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// `code` is an errno value. posix_spawn returns its error number rather than setting errno, so
// callers pass it in.
std::string failure(const std::string& path, int code) {
    return "Could not start " + path + ": " + std::strerror(code) + ".";
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Past this much the child's error output is dropped: it is only ever shown as a reason.
constexpr std::size_t maximumErrorBytes = 64 * 1024;

// Reads both pipes to their end, whichever the child fills first. Standard output goes to
// `file` when it is open, else into the output; past `maximumBytes` of it the child is ended.
// False when the file could not be written.
bool drain(int outFd, int errFd, pid_t child, const OutputLimit& limit, int file,
           ProcessOutput& output) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::uint64_t received = 0;
    // Counts the pipes still open; the loop ends once both have reached end of file or failed.
    int open = 2;
    while (open > 0) {
        // A poll failure other than an interruption stops reading but still returns true, so start
        // goes on to reap the child.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return true;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[16384];
            const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file or a read error retires the pipe. A negative fd is ignored by poll and
            // skipped by the check above.
            if (count == 0 || (count < 0 && errno != EINTR)) {
                fds[i].fd = -1;
                --open;
                continue;
            }
            if (count < 0) {
                continue;
            }
            const auto size = static_cast<std::size_t>(count);
            // Error output is clipped to the room left below maximumErrorBytes, but the pipe keeps
            // being read so the child never blocks on it. For example, with 60 KiB held, a 16 KiB
            // read keeps only 4 KiB.
            if (i == 1) {
                output.standardError.append(
                    buffer,
                    std::min(size, maximumErrorBytes -
                                       std::min(maximumErrorBytes, output.standardError.size())));
                continue;
            }
            // Only standard output counts toward the limit. With maximumBytes 100 and reads of 64
            // and 40 bytes, received becomes 104, so the child is killed before those 40 bytes are
            // kept.
            received += size;
            if (received > limit.maximumBytes) {
                output.outputLimitReached = true;
                ::kill(child, SIGKILL);
                // Returns without draining the rest; start closes the read ends and reaps the
                // killed child.
                return true;
            }
            if (file < 0) {
                output.standardOutput.append(buffer, size);
            } else if (!writeAllBytes(
                           file, std::span(reinterpret_cast<const std::uint8_t*>(buffer), size))) {
                ::kill(child, SIGKILL);
                // start still reaps the child first, then reports the file error.
                return false;
            }
        }
    }
    return true;
}

} // namespace

Expected<ProcessOutput, std::string>
PosixProcessRunner::run(const std::string& path, const std::vector<std::string>& arguments,
                        bool wait) {
    // Passing a default-constructed limit makes start wait; passing null would make it not wait.
    const OutputLimit unlimited;
    return start(path, arguments, wait ? &unlimited : nullptr);
}

Expected<ProcessOutput, std::string>
PosixProcessRunner::runLimited(const std::string& path, const std::vector<std::string>& arguments,
                               const OutputLimit& limit) {
    return start(path, arguments, &limit);
}

// Children started without waiting are never listed, so they keep running.
void PosixProcessRunner::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (const pid_t child : children_) {
        ::kill(child, SIGKILL);
    }
}

void PosixProcessRunner::forget(pid_t child) {
    std::lock_guard lock(mutex_);
    children_.erase(child);
}

Expected<ProcessOutput, std::string>
PosixProcessRunner::start(const std::string& path, const std::vector<std::string>& arguments,
                          const OutputLimit* limit) {
    const bool wait = limit != nullptr;
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // If the second pipe2 fails, the first pair is closed here, because no Descriptor owns the fds
    // yet.
    if (wait && (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        const int code = errno;
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return unexpected(failure(path, code));
    }
    // From here every descriptor closes when start returns; when not waiting, all four hold -1.
    Descriptor outRead(outPipe[0]);
    Descriptor outWrite(outPipe[1]);
    Descriptor errRead(errPipe[0]);
    Descriptor errWrite(errPipe[1]);
    Descriptor file;
    if (wait && !limit->file.empty()) {
        // The file is truncated or created with mode 0600, and a symbolic link at the last path
        // component is refused.
        file.reset(::open(limit->file.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() < 0) {
            return unexpected("Could not write " + limit->file.string() + ": " +
                              std::strerror(errno) + ".");
        }
    }

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    SpawnAttributes attributes;
    if (wait) {
        posix_spawn_file_actions_adddup2(actions.get(), outWrite.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(actions.get(), errWrite.get(), STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
    }

    // argv[0] is the path itself. The pointers borrow from strings that outlive the posix_spawn
    // call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    {
        // Started and listed in one step, so that cancel() either prevents it or ends it.
        std::lock_guard lock(mutex_);
        // Only waited starts are refused after cancel; starts without waiting still spawn.
        if (wait && cancelled_) {
            return unexpected("Stopped before " + path + " could start.");
        }
        const int spawned =
            posix_spawn(&pid, path.c_str(), actions.get(), attributes.get(), argv.data(), environ);
        if (spawned != 0) {
            return unexpected(failure(path, spawned));
        }
        if (wait) {
            children_.insert(pid);
        }
    }
    ProcessOutput output;
    if (!wait) {
        return output;
    }
    // The parent's write ends must close first, or the pipes never reach end of file.
    outWrite.reset();
    errWrite.reset();
    const bool written = drain(outRead.get(), errRead.get(), pid, *limit, file.get(), output);
    outRead.reset();
    errRead.reset();
    // Waited for without reaping first: until then the id stays this child's for cancel().
    siginfo_t exited{};
    // WNOWAIT leaves the child unreaped, so its pid cannot be reused while it is still listed for
    // cancel.
    while (::waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    forget(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        output.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A signal death is reported shell-style: SIGKILL (9), from the limit or cancel, gives
        // 137.
        output.exitCode = 128 + WTERMSIG(status);
    }
    if (!written) {
        return unexpected("Could not write " + limit->file.string() + ".");
    }
    return output;
}

} // namespace penwright::linux_platform
