#pragma once

#include <string>
#include <string_view>

namespace penwright::unicode {

// The first code point of every user-perceived character (extended grapheme cluster) of a
// UTF-8 text, in order. Its size is the text's length in characters, and a base letter
// followed by combining marks counts as that one letter.
std::u32string graphemeLeaders(std::string_view text);

} // namespace penwright::unicode
