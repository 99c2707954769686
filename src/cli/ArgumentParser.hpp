#pragma once

#include "cli/Commands.hpp"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::cli {

struct ParsedArguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::vector<std::string>, std::less<>> options;

    // The first value given for an option, absent when it was not given.
    std::optional<std::string_view> option(std::string_view name) const;
    // Every value given for a repeatable option, in order.
    std::vector<std::string> values(std::string_view name) const;
};

// Accepts "--name VALUE" and "--name=VALUE" for the listed option names, anywhere among the
// positional arguments; "--" ends the options. Only options listed in `repeatable` may appear
// more than once. Absent on any other option, a missing value or a repeated option.
std::optional<ParsedArguments>
parseArguments(const Arguments& args, std::initializer_list<std::string_view> names,
               std::initializer_list<std::string_view> repeatable = {});

// Prints "usage: penwright-cli USAGE" on stderr; returns the usage exit status.
int usageError(Io& io, std::string_view usage);

// Every text argument must be UTF-8; the message names the problem, never the content.
bool allValidUtf8(const ParsedArguments& parsed, Io& io);

} // namespace penwright::cli
