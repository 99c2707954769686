#pragma once

#include "cli/ArgumentParser.hpp"
#include "model/FieldType.hpp"

#include <optional>

namespace penwright::cli {

// The field kind that `--type` names, once every argument has been found to be UTF-8. Absent,
// with the problem said on stderr, when either check fails; the command then exits with
// exitInvalidInput. `--type` must have been given.
std::optional<FieldType> checkedFieldType(const ParsedArguments& parsed, Io& io);

} // namespace penwright::cli
