/*
 * Starts stress-ng in a process group of its own, with its standard output sent to /dev/null, to
 * load the processors while a test runs. It stops after the given seconds by itself, or earlier
 * when the destructor signals the whole group.
 */
#include "desktop/support/ProcessorLoad.hpp"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace penwright::desktop_test {

ProcessorLoad::ProcessorLoad(int seconds) {
    // stress-ng takes its limit with a unit suffix, so 30 becomes "30s".
    const std::string timeout = std::to_string(seconds) + "s";
    const char* argv[] = {"stress-ng",     "--cpu",   "0",    "--timeout",
                          timeout.c_str(), "--quiet", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Its workers are its children: the whole group is stopped at the end.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group id 0 makes the child lead a new group whose id equals its pid, which is what -pid_
    // addresses in the destructor.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int status = posix_spawnp(&pid_, argv[0], &actions, &attributes,
                                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (status != 0) {
        throw std::runtime_error("cannot start stress-ng");
    }
}

ProcessorLoad::~ProcessorLoad() {
    // A negative pid signals the whole group, workers included. The wait reaps the leader, and the
    // final SIGKILL reaches any worker still left after SIGTERM.
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    kill(-pid_, SIGKILL);
}

} // namespace penwright::desktop_test
