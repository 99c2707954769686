#pragma once

#include <sys/types.h>

namespace penwright::desktop_test {

// Keeps every processor busy (stress-ng) for at most `seconds`, or until destroyed.
class ProcessorLoad {
public:
    explicit ProcessorLoad(int seconds);
    ~ProcessorLoad();
    ProcessorLoad(const ProcessorLoad&) = delete;
    ProcessorLoad& operator=(const ProcessorLoad&) = delete;

private:
    pid_t pid_ = 0;
};

} // namespace penwright::desktop_test
