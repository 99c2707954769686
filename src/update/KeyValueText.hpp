#pragma once

#include <map>
#include <string>
#include <string_view>

namespace penwright {

// Line-based "key=value" text, as in a release's Contents/Info and the updater's settings file.
// Lines without '=' and lines starting with '#' are skipped; a later key replaces an earlier one.
std::map<std::string, std::string> parseKeyValueText(std::string_view text);
std::string renderKeyValueText(const std::map<std::string, std::string>& values);

} // namespace penwright
