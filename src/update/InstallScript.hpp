#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace penwright {

// `text` for use between single quotes in a shell script: each ' becomes '\''.
std::string shellQuotedInSingleQuotes(std::string_view text);

// The script that waits for process `processId` to exit, moves the release `destination` aside
// to its previous-release folder, renames the release folder `source` (prepared beside it) to
// `destination` and starts the new program. Lines end with a line feed, except the last.
std::string installScriptText(const std::filesystem::path& source,
                              const std::filesystem::path& destination, long processId);

} // namespace penwright
