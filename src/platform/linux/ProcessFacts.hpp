#pragma once

#include "platform/Accessibility.hpp"

#include <string>

// What /proc tells about another process. Any of them may end at any moment: a failed read
// gives an empty or zero result.
namespace penwright::linux_platform::process_facts {

bool exists(ProcessId pid);
// The kernel's short name of the process (/proc/PID/comm).
std::string name(ProcessId pid);
// The file name of the process's executable; its short name when the link cannot be read.
std::string executableName(ProcessId pid);
// The start time (clock ticks after boot): tells a reused process id apart.
unsigned long long startTime(ProcessId pid);

} // namespace penwright::linux_platform::process_facts
