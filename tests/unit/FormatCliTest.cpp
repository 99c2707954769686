/*
 * Runs the command-line tool's format subcommand for each argument list and checks the exit status
 * and the exact standard output through expectCliAnswers. The first table holds accepted calls:
 * options may come before or after the value, in spaced or = form, and -- ends option parsing so a
 * value may start with dashes. The second holds usage errors, which exit with 64, and refused
 * types or values, which exit with 2, all checked with CliErrorOutput::oneLine.
 */
#include "support/CliCase.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using test_support::CliCase;
using test_support::CliErrorOutput;
using test_support::expectCliAnswers;

// The metadata changes the result for the same input: without it the phone comes back exactly as
// given, and an empty email value prints only the newline.
TEST(FormatCli, PrintsTheFormattedValue) {
    const CliCase cases[] = {
        {{"format", "+1 (555) 123-4567", "--type", "phone", "--metadata", "No country code"},
         0,
         "5551234567\n"},
        {{"format", "--type=workPhone", "--metadata=digits only", "+1 (555) 123-4567"},
         0,
         "15551234567\n"},
        {{"format", "+1 (555) 123-4567", "--type", "phone"}, 0, "+1 (555) 123-4567\n"},
        {{"format", "https://www.example.com/a", "--type", "website", "--metadata", "Domain"},
         0,
         "www.example.com\n"},
        {{"format", "sw1a 1aa", "--type", "postalCode"}, 0, "SW1A 1AA\n"},
        {{"format", "--type", "nameSuffix", "--", "--Jr."}, 0, "--Jr\n"},
        {{"format", "", "--type", "email"}, 0, "\n"},
    };
    expectCliAnswers(PENWRIGHT_CLI_PATH, cases, CliErrorOutput::none);
}

// Type names are case-sensitive, so 'Phone' is refused like 'telephone' with status 2. A missing
// type or value, a dangling --type, a second value, a repeated option or an unknown option is a
// usage error instead.
TEST(FormatCli, WrongUsageAndInvalidInput) {
    const CliCase cases[] = {
        {{"format"}, 64, ""},
        {{"format", "555"}, 64, ""},
        {{"format", "--type", "phone"}, 64, ""},
        {{"format", "555", "--type"}, 64, ""},
        {{"format", "555", "666", "--type", "phone"}, 64, ""},
        {{"format", "555", "--type", "phone", "--type", "email"}, 64, ""},
        {{"format", "555", "--type", "phone", "--hint", "x"}, 64, ""},
        {{"format", "555", "--type", "telephone"}, 2, ""},
        {{"format", "555", "--type", "Phone"}, 2, ""},
        {{"format", "bad \xFF byte", "--type", "phone"}, 2, ""},
    };
    expectCliAnswers(PENWRIGHT_CLI_PATH, cases, CliErrorOutput::oneLine);
}

} // namespace
} // namespace penwright
