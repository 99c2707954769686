/*
 * Runs the command-line tool through /usr/bin/env with the session bus address pointing at a path
 * that does not exist, so no verb can reach a bus. One test checks that a missing, unknown,
 * wrongly cased, dashed or empty verb, and any verb followed by an extra word, exits 64. The other
 * checks that each verb on its own gets past its arguments and exits 1.
 */
#include "support/CliCase.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using test_support::CliCase;
using test_support::CliErrorOutput;
using test_support::expectCliAnswers;

// Both tests loop over these eight verbs, so a verb added here is checked for refusing extra words
// and for needing the bus.
constexpr const char* verbs[] = {"activate", "smart-paste", "fill",   "fill-form",
                                 "undo",     "pause",       "resume", "status"};

// The session bus is pointed nowhere: a command that got past its arguments answers 1.
std::vector<std::string> withoutBus(std::vector<std::string> arguments) {
    // The bus address goes first because env takes leading NAME=value words as settings before the
    // program to run.
    arguments.insert(arguments.begin(),
                     {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus", PENWRIGHT_CLI_PATH});
    return arguments;
}

TEST(AppCli, WrongUsageIsRefusedBeforeTheBus) {
    std::vector<CliCase> cases = {
        {withoutBus({"app"}), 64, ""},          {withoutBus({"app", "start"}), 64, ""},
        {withoutBus({"app", "Pause"}), 64, ""}, {withoutBus({"app", "--status"}), 64, ""},
        {withoutBus({"app", ""}), 64, ""},
    };
    for (const char* verb : verbs) {
        cases.push_back({withoutBus({"app", verb, "now"}), 64, ""});
        // Repeating the verb must be refused too, so the check counts the words after app and does
        // not only look at the first one.
        cases.push_back({withoutBus({"app", verb, verb}), 64, ""});
    }
    expectCliAnswers("/usr/bin/env", cases, CliErrorOutput::oneLine);
}

TEST(AppCli, EveryVerbNeedsTheSessionBus) {
    std::vector<CliCase> cases;
    for (const char* verb : verbs) {
        cases.push_back({withoutBus({"app", verb}), 1, ""});
    }
    expectCliAnswers("/usr/bin/env", cases, CliErrorOutput::oneLine);
}

} // namespace
} // namespace penwright
