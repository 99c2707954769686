#pragma once

#include "model/Expected.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace penwright {

// What a finished child process left: its output as raw bytes and its exit status.
struct ProcessOutput {
    std::string standardOutput;
    std::string standardError;
    int exitCode = -1;
    // The child was ended because its output passed the limit it was given.
    bool outputLimitReached = false;
};

// Where a waited-for child's standard output goes and how much of it is taken.
struct OutputLimit {
    // Past this many bytes the child is ended: the count is ours, whatever the child announces.
    std::uint64_t maximumBytes = std::numeric_limits<std::uint64_t>::max();
    // A file created (or emptied) for the output; when empty the output is kept in memory.
    std::filesystem::path file;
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

    // Waits as run() does, with the child's standard output handled as `limit` says.
    virtual Expected<ProcessOutput, std::string>
    runLimited(const std::string& path, const std::vector<std::string>& arguments,
               const OutputLimit& limit) = 0;

    // Ends every child being waited for and refuses to start any more: quitting does not wait
    // for a stalled server. Safe to call from any thread.
    virtual void cancel() = 0;
};

} // namespace penwright
