#include "update/InstallScript.hpp"

namespace penwright {

std::string shellQuotedInSingleQuotes(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted;
}

std::string installScriptText(const std::filesystem::path& source,
                              const std::filesystem::path& destination, long processId) {
    // "$SOURCE/." merges the new bundle into the installed one instead of nesting it inside;
    // exec hands the script's process over to the new copy.
    return "#!/bin/sh\n"
           "set -e\n"
           "SOURCE='" +
           shellQuotedInSingleQuotes(source.string()) +
           "'\n"
           "DEST='" +
           shellQuotedInSingleQuotes(destination.string()) +
           "'\n"
           "APP_PID='" +
           std::to_string(processId) +
           "'\n"
           "echo \"Replacing Penwright with update from $SOURCE\"\n"
           "sleep 2\n"
           "while kill -0 \"$APP_PID\" 2>/dev/null; do sleep 0.5; done\n"
           "mkdir -p \"$DEST\"\n"
           "cp -a \"$SOURCE/.\" \"$DEST/\"\n"
           "exec \"$DEST/bin/penwright\"";
}

} // namespace penwright
