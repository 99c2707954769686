/*
 * Checks every parsed argument for valid UTF-8, then converts the raw `--type` option to a
 * FieldType, reporting an unknown name on stderr.
 */
#include "cli/FieldTypeArgument.hpp"

#include <ostream>

namespace penwright::cli {

std::optional<FieldType> checkedFieldType(const ParsedArguments& parsed, Io& io) {
    if (!allValidUtf8(parsed, io)) {
        return std::nullopt;
    }
    const auto type = enumFromRawValue<FieldType>(*parsed.option("type"));
    if (!type) {
        io.err << "penwright-cli: unknown field type\n";
    }
    return type;
}

} // namespace penwright::cli
