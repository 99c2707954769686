#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace penwright::clipboard {

// True for U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isNewline(char32_t c);

// The first `maxPieces` pieces of `text` split at every newline character; each newline separates
// on its own, so a CR LF pair leaves an empty piece between them. Views into `text`.
std::vector<std::string_view> splitAtNewlines(std::string_view text, std::size_t maxPieces);

// The pieces of a line between tab characters, empty ones kept ("a\t\tb" has three).
std::vector<std::string_view> splitCells(std::string_view line);

} // namespace penwright::clipboard
