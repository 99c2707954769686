#include "store/CoreDumps.hpp"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace penwright {
namespace {

// The soft and hard core-size limits of a running process, as /proc shows them.
std::optional<std::pair<std::string, std::string>> coreLimits(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    const std::string name = "Max core file size";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(name)) {
            std::istringstream rest(line.substr(name.size()));
            std::pair<std::string, std::string> limits;
            rest >> limits.first >> limits.second;
            return limits;
        }
    }
    return std::nullopt;
}

TEST(CoreDumps, TheProcessBecomesUndumpableWithNoRoomForACore) {
    // In a child: the test process itself keeps its settings.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Start from a process that would dump (within what this one may raise).
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        rlimit open{};
        ::getrlimit(RLIMIT_CORE, &open);
        open.rlim_cur = open.rlim_max;
        ::setrlimit(RLIMIT_CORE, &open);
        const bool before = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 && open.rlim_max != 0;

        const bool reported = disableCoreDumps();
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        const bool off =
            ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && after.rlim_cur == 0 && after.rlim_max == 0;
        // Nothing may raise the limit again.
        const rlimit raise{1 << 20, 1 << 20};
        const bool stays = ::setrlimit(RLIMIT_CORE, &raise) != 0 || getuid() == 0;
        ::_exit(!before ? 3 : (reported && off && stays) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) {
        GTEST_SKIP() << "core dumps are already off for this test process";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CoreDumps, TheCommandLineTurnsThemOffBeforeReadingAnything) {
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &own), 0);
    if (own.rlim_max == 0) {
        GTEST_SKIP() << "core dumps are already off for this test process";
    }
    // A command that waits for its input: while it waits, its limits can be read.
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string program = PENWRIGHT_CLI_PATH;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("appdata"),
                    const_cast<char*>("normalize"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);

    // The hard limit is not lowered by anyone else: seeing it at 0 means the program did it.
    std::optional<std::pair<std::string, std::string>> limits;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        limits = coreLimits(pid);
        if (limits && limits->second == "0") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(input[1]); // end of input: the command ends
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->first, "0");
    EXPECT_EQ(limits->second, "0");
}

} // namespace
} // namespace penwright
