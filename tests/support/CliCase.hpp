#pragma once

#include <string>
#include <vector>

namespace penwright::test_support {

// One command-line run and what it must answer.
struct CliCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;
};

// The arguments in brackets, for failure messages.
inline std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments) {
        text += " [" + argument + "]";
    }
    return text;
}

} // namespace penwright::test_support
