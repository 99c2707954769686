#pragma once

#include "update/ProcessRunning.hpp"

namespace penwright::linux_platform {

// Child processes through posix_spawn: standard input from /dev/null, both outputs read to the
// end when waiting. A child not waited for starts in a session of its own with its outputs on
// /dev/null, so that it outlives this process.
class PosixProcessRunner final : public ProcessRunning {
public:
    Expected<ProcessOutput, std::string>
    run(const std::string& path, const std::vector<std::string>& arguments, bool wait) override;
};

} // namespace penwright::linux_platform
