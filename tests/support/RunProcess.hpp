#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace penwright::test_support {

struct ProcessResult {
    // The exit status, or 128 + the signal number when the process was killed by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` (without argv[0]), feeds it `input` on standard input and
// waits for it, capturing standard output and standard error. Throws std::runtime_error when
// the process cannot be started.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         std::string_view input = {});

} // namespace penwright::test_support
