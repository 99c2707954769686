// The command line: the input's parts between NUL bytes are the arguments. The first part
// names one of the commands that need no desktop (its first byte picks it); a command that
// reads standard input gets the last part there. Output goes to memory, never to the terminal.
#include "FuzzInput.hpp"
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"

#include <algorithm>
#include <sstream>

using namespace penwright;
using namespace penwright::cli;

namespace {

constexpr int (*commands[])(const Arguments&, Io&) = {
    classifyLabelCommand, classifyCommand, deriveCommand, sensitiveCommand,
    formatCommand,        rankCommand,     parseCommand,  appdataCommand,
};

// The parser on its own: every argument ends up in exactly one place.
void checkParser(const Arguments& args) {
    const auto parsed = parseArguments(args, {"type", "label", "value-type"}, {"value-type"});
    if (!parsed) {
        return;
    }
    std::size_t placed = parsed->positionals.size();
    for (const auto& [name, values] : parsed->options) {
        fuzz::check(!values.empty(), "a given option has a value");
        fuzz::check(name == "value-type" || values.size() == 1, "only repeatable options repeat");
        placed += values.size();
    }
    fuzz::check(placed <= args.size(), "no argument is used twice");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<std::string> parts = fuzz::partsOf(fuzz::textOf(data + 1, size - 1));
    const auto command = commands[data[0] % std::size(commands)];
    std::istringstream in(parts.back());
    parts.pop_back();
    checkParser(parts);
    std::ostringstream out;
    std::ostringstream err;
    Io io{in, out, err};
    const int status = command(parts, io);
    fuzz::check(status == exitOk || status == exitInvalidInput || status == exitUsage,
                "a command ends with one of its statuses");
    return 0;
}
