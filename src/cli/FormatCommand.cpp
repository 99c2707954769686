#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/FieldTypeArgument.hpp"
#include "fill/ValueFormatter.hpp"
#include "model/FieldType.hpp"

#include <ostream>
#include <string_view>

namespace penwright::cli {

// format: how a value would be written into a control of a given kind whose texts read
// `--metadata`.
int formatCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage = "format VALUE --type T [--metadata TEXT]";
    const auto parsed = parseArguments(args, {"type", "metadata"});
    if (!parsed || parsed->positionals.size() != 1 || !parsed->option("type")) {
        return usageError(io, usage);
    }
    const auto type = checkedFieldType(*parsed, io);
    if (!type) {
        return exitInvalidInput;
    }
    io.out << ValueFormatter::format(parsed->positionals.front(), *type,
                                     parsed->option("metadata").value_or(""))
           << '\n';
    return exitOk;
}

} // namespace penwright::cli
