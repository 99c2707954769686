#pragma once

#include "support/RunProcess.hpp"

#include <gtest/gtest.h>
#include <span>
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

// What a run must leave on standard error.
enum class CliErrorOutput {
    none,
    oneLine, // one line that explains the problem
};

inline void expectCliAnswer(const std::string& program, const CliCase& c,
                            CliErrorOutput errorOutput) {
    const auto result = runProcess(program, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << joined(c.arguments);
    EXPECT_EQ(result.out, c.out) << joined(c.arguments);
    if (errorOutput == CliErrorOutput::none) {
        EXPECT_EQ(result.err, "") << joined(c.arguments);
        return;
    }
    ASSERT_FALSE(result.err.empty()) << joined(c.arguments);
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << joined(c.arguments);
}

// Runs `program` once for each case.
inline void expectCliAnswers(const std::string& program, std::span<const CliCase> cases,
                             CliErrorOutput errorOutput) {
    for (const CliCase& c : cases) {
        expectCliAnswer(program, c, errorOutput);
    }
}

} // namespace penwright::test_support
