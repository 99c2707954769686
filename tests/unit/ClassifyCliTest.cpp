/*
 * Runs the built command-line tool at PENWRIGHT_CLI_PATH with each argument list and checks its
 * exit code and standard output through expectCliAnswers. The first test covers valid calls of
 * classify-label, classify, derive and sensitive, each answering in one line with exit code 0. The
 * second covers usage errors, which exit with 64, and invalid input, which exits with 2; both
 * print nothing on standard output and are run in the oneLine error-output mode instead of none.
 */
#include "support/CliCase.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

using test_support::CliCase;
using test_support::CliErrorOutput;
using test_support::expectCliAnswers;

TEST(ClassifyCli, AnswersOnStandardOutput) {
    // Argument rules shown here: --hint may come after or before the text, also as --hint=value;
    // -- ends the options, so a following --hint is taken as the text; empty text answers none or
    // unknown; derive with no options answers unknown; --value-type may repeat, and workPhone
    // among the types makes the answer true where name alone does not.
    const CliCase cases[] = {
        {{"classify-label", "Email address"}, 0, "email\n"},
        {{"classify-label", "Username"}, 0, "none\n"},
        {{"classify-label", ""}, 0, "none\n"},
        {{"classify", "+1 (555) 123-4567"}, 0, "phone\n"},
        {{"classify", "abc", "--hint", "Email"}, 0, "email\n"},
        {{"classify", "--hint=Email", "abc"}, 0, "email\n"},
        {{"classify", "", "--hint", "Email"}, 0, "unknown\n"},
        {{"classify", "--", "--hint"}, 0, "unknown\n"},
        {{"derive", "--label", "Info", "--description", "Phone", "--placeholder", "Email"},
         0,
         "email\n"},
        {{"derive", "--label", "", "--context", "Jane Doe"}, 0, "name\n"},
        {{"derive"}, 0, "unknown\n"},
        {{"sensitive", "my password"}, 0, "true\n"},
        {{"sensitive", "hello"}, 0, "false\n"},
        {{"sensitive", "hello", "--value-type", "name", "--value-type", "workPhone"}, 0, "true\n"},
        {{"sensitive", "hello", "--value-type", "name"}, 0, "false\n"},
    };
    expectCliAnswers(PENWRIGHT_CLI_PATH, cases, CliErrorOutput::none);
}

TEST(ClassifyCli, WrongUsageAndInvalidInput) {
    // Exit 64 for a wrong argument count, an option without its value, a repeated single-use
    // option or an option the command does not take; exit 2 for a value-type name that is not
    // accepted and for a label with a bad byte.
    const CliCase cases[] = {
        {{"classify-label"}, 64, ""},
        {{"classify-label", "a", "b"}, 64, ""},
        {{"classify-label", "--hint", "x"}, 64, ""},
        {{"classify"}, 64, ""},
        {{"classify", "abc", "--hint"}, 64, ""},
        {{"classify", "abc", "--hint", "a", "--hint", "b"}, 64, ""},
        {{"classify", "abc", "--label", "Email"}, 64, ""},
        {{"derive", "Email"}, 64, ""},
        {{"derive", "--label", "a", "--label", "b"}, 64, ""},
        {{"sensitive"}, 64, ""},
        {{"sensitive", "text", "--value-type"}, 64, ""},
        {{"sensitive", "text", "--value-type", "telephone"}, 2, ""},
        {{"sensitive", "text", "--value-type", "phone", "--value-type", "Phone"}, 2, ""},
        {{"classify-label", "bad \xFF byte"}, 2, ""},
    };
    expectCliAnswers(PENWRIGHT_CLI_PATH, cases, CliErrorOutput::oneLine);
}

} // namespace
} // namespace penwright
