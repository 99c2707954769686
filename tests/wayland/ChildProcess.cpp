#include "wayland/ChildProcess.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace penwright::wayland_test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, std::string_view input,
                           bool keepOutput) {
    // A program that ended before reading its input must fail the test, not end it.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2] = {-1, -1};
    if (pipe2(toChild, O_CLOEXEC) != 0 || (keepOutput && pipe2(fromChild, O_CLOEXEC) != 0)) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    if (keepOutput) {
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> arguments;
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    const int status =
        posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    if (keepOutput) {
        close(fromChild[1]);
        outputFd_ = fromChild[0];
        fcntl(outputFd_, F_SETFL, O_NONBLOCK);
    }
    if (status != 0) {
        close(toChild[1]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // Blocks until the program has taken it all (wl-copy reads its input before serving).
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t count = write(toChild[1], input.data() + written, input.size() - written);
        if (count <= 0) {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    close(toChild[1]);
}

ChildProcess::~ChildProcess() {
    if (!finished()) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (outputFd_ >= 0) {
        close(outputFd_);
    }
}

void ChildProcess::drain() {
    if (outputFd_ < 0) {
        return;
    }
    char chunk[4096];
    ssize_t count = 0;
    while ((count = read(outputFd_, chunk, sizeof chunk)) > 0) {
        output_.append(chunk, static_cast<std::size_t>(count));
    }
}

bool ChildProcess::finished() {
    drain();
    if (exitCode_ >= 0) {
        return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return false;
    }
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    drain();
    return true;
}

} // namespace penwright::wayland_test
