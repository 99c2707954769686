/*
 * Reads facts about another process from its /proc entry. Each function opens its file afresh, and
 * an unreadable entry yields an empty string or zero.
 */
#include "platform/linux/ProcessFacts.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace penwright::linux_platform::process_facts {
namespace {

std::string procPath(ProcessId pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

} // namespace

bool exists(ProcessId pid) {
    std::error_code error;
    // Pid 0 and negative pids are rejected before any path is built. The error_code overload makes
    // filesystem failures read as false instead of throwing.
    return pid > 0 && std::filesystem::exists(procPath(pid, ""), error);
}

std::string name(ProcessId pid) {
    std::ifstream in(procPath(pid, "comm"));
    std::string name;
    std::getline(in, name);
    return name;
}

std::string executableName(ProcessId pid) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(procPath(pid, "exe"), error);
    if (error) {
        return name(pid);
    }
    return target.filename().string();
}

unsigned long long startTime(ProcessId pid) {
    std::ifstream in(procPath(pid, "stat"));
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The command name in parentheses may itself contain spaces or ')', so the last ')' marks its
    // end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields after the name start at the third; the start time is the 22nd.
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 22) {
            return std::stoull(field);
        }
    }
    return 0;
}

} // namespace penwright::linux_platform::process_facts
