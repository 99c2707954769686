#pragma once

#include <string>
#include <string_view>

namespace penwright {

// The words of a normalised, lower-cased label as the keyword rules read them: punctuation and
// symbols at either end of a word are dropped ("email:", "(optional)", "name*") and a dash
// inside a word separates it ("e-mail" reads "e mail"). Words left empty disappear; the rest
// are joined with single spaces.
std::string labelWords(std::string_view text);

} // namespace penwright
