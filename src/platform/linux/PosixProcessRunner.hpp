#pragma once

#include "update/ProcessRunning.hpp"

#include <mutex>
#include <set>
#include <sys/types.h>

namespace penwright::linux_platform {

// Child processes through posix_spawn: standard input from /dev/null, both outputs read to the
// end when waiting. A child not waited for starts in a session of its own with its outputs on
// /dev/null, so that it outlives this process (and cancel() does not end it).
class PosixProcessRunner final : public ProcessRunning {
public:
    Expected<ProcessOutput, std::string>
    run(const std::string& path, const std::vector<std::string>& arguments, bool wait) override;
    Expected<ProcessOutput, std::string> runLimited(const std::string& path,
                                                    const std::vector<std::string>& arguments,
                                                    const OutputLimit& limit) override;
    void cancel() override;

private:
    Expected<ProcessOutput, std::string> start(const std::string& path,
                                               const std::vector<std::string>& arguments,
                                               const OutputLimit* limit);
    void forget(pid_t child);

    std::mutex mutex_;
    // Children waited for and not yet reaped: their ids cannot be reused, so ending them is safe.
    std::set<pid_t> children_;
    bool cancelled_ = false;
};

} // namespace penwright::linux_platform
