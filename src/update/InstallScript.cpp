#include "update/InstallScript.hpp"

#include "update/InstalledRelease.hpp"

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
    // Two renames in one folder switch releases: never a half-copied or half-merged one, and
    // nothing of the old release lingers in the new. The old one is set aside, not deleted: the
    // new release removes it once it has started. Should the second rename fail, the old release
    // goes back. exec hands the script's process over to the new copy.
    return "#!/bin/sh\n"
           "set -e\n"
           "SOURCE='" +
           shellQuotedInSingleQuotes(source.string()) +
           "'\n"
           "DEST='" +
           shellQuotedInSingleQuotes(destination.string()) +
           "'\n"
           "PREVIOUS='" +
           shellQuotedInSingleQuotes(previousReleaseFolder(destination).string()) +
           "'\n"
           "APP_PID='" +
           std::to_string(processId) +
           "'\n"
           "echo \"Replacing Penwright with update from $SOURCE\"\n"
           "sleep 2\n"
           "while kill -0 \"$APP_PID\" 2>/dev/null; do sleep 0.5; done\n"
           "rm -rf \"$PREVIOUS\"\n"
           "mv -T \"$DEST\" \"$PREVIOUS\"\n"
           "mv -T \"$SOURCE\" \"$DEST\" || { mv -T \"$PREVIOUS\" \"$DEST\"; exit 1; }\n"
           "exec \"$DEST/bin/penwright\"";
}

} // namespace penwright
