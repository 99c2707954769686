#include "desktop/support/XdotoolTyping.hpp"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace penwright::desktop_test {

bool xdotoolType(std::string_view text, int delayMilliseconds,
                 const std::function<void()>& whileRunning) {
    std::vector<std::string> arguments{
        "xdotool", "type", "--delay", std::to_string(delayMilliseconds), "--", std::string(text)};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // A bound far above any text's typing time: a stuck xdotool ends the round, not the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    // Polled rather than waited for: the caller's loop keeps serving its own clients.
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0) {
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        if (whileRunning) {
            whileRunning();
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace penwright::desktop_test
