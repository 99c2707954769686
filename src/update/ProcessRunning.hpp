#pragma once

#include "model/Expected.hpp"

#include <string>
#include <vector>

namespace penwright {

// What a finished child process left: its output as raw bytes and its exit status.
struct ProcessOutput {
    std::string standardOutput;
    std::string standardError;
    int exitCode = -1;
};

// Runs command-line tools as child processes. Blocking: called from a worker, never from the
// main loop.
class ProcessRunning {
public:
    virtual ~ProcessRunning() = default;

    // Starts `path` with `arguments`. With `wait`, waits for it to exit and returns both
    // outputs and its exit status; without, returns at once with empty outputs and exit code -1
    // (the child's outputs then go nowhere). Fails with a description when it cannot start.
    virtual Expected<ProcessOutput, std::string>
    run(const std::string& path, const std::vector<std::string>& arguments, bool wait) = 0;
};

} // namespace penwright
