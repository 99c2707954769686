#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace penwright::wayland_test {

// Another program beside the test (wl-copy, wl-paste, …), started without waiting for it, so
// that the test's main loop keeps serving the compositor meanwhile. Its standard input gets
// `input` and is closed; its standard output is kept when `keepOutput`, else discarded. A
// program still running when this goes is stopped.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, std::string_view input = {},
                 bool keepOutput = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Collects its output so far and tells whether it has ended; never blocks.
    bool finished();
    // Its exit status (128 + the signal when killed); -1 while running.
    int exitCode() const { return exitCode_; }
    const std::string& output() const { return output_; }

private:
    void drain();

    pid_t pid_ = -1;
    int outputFd_ = -1;
    int exitCode_ = -1;
    std::string output_;
};

} // namespace penwright::wayland_test
