/*
 * Runs the penwright command with wrong or incomplete arguments and checks its exit code, that
 * stdout stays empty, and that stderr explains the refusal. Each row names its case, the arguments
 * and the expected code. The last row checks that a correct inspect with no display ends with 69.
 */
#include "support/RunProcess.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace penwright {
namespace {

using test_support::runProcess;

struct ArgumentCase {
    const char* description;
    std::vector<std::string> arguments;
    int exitCode;
};

void PrintTo(const ArgumentCase& argument, std::ostream* out) {
    *out << argument.description;
}

class DesktopCommandArguments : public ::testing::TestWithParam<ArgumentCase> {};

// Wrong arguments are refused before any desktop is needed (DISPLAY is removed: a command that
// went on would answer 69).
TEST_P(DesktopCommandArguments, AreCheckedFirst) {
    // env -u runs the command with DISPLAY unset, so a command that got past its argument checks
    // would stop for lack of a display instead of reaching one.
    std::vector<std::string> arguments{"-u", "DISPLAY", PENWRIGHT_CLI_PATH};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const auto result = runProcess("/usr/bin/env", arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(result.err.empty());
}

// /proc/self/cmdline exists but holds NUL-separated arguments rather than JSON, so fillNoJson
// tells a bad file apart from a missing one, while both expect 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopCommandArguments,
    ::testing::Values(
        ArgumentCase{"inspectTakesNoArguments", {"inspect", "--form"}, 64},
        ArgumentCase{"fillNeedsData", {"fill"}, 64},
        ArgumentCase{"fillDataNeedsAFile", {"fill", "--data"}, 64},
        ArgumentCase{"fillUnknownOption", {"fill", "--data", "x", "--all"}, 64},
        ArgumentCase{"fillRepeatedOption", {"fill", "--form", "--form", "--data", "x"}, 64},
        ArgumentCase{"fillMissingFile", {"fill", "--data", "/nonexistent/data.json"}, 2},
        ArgumentCase{"fillNoJson", {"fill", "--data", "/proc/self/cmdline"}, 2},
        ArgumentCase{"inspectWithoutDisplay", {"inspect"}, 69}),
    [](const auto& testInfo) { return std::string(testInfo.param.description); });

} // namespace
} // namespace penwright
