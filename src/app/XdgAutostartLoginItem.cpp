/*
 * Manages a login item as a desktop-entry file in an autostart folder. The constructor stores the
 * folder and the program path, and entryPath joins the folder with a fixed file name.
 * registerLoginItem builds the text with desktopEntry, creates the folder and writes the file
 * atomically with mode 0644. isEnabled reads the same file back and treats it as off when its
 * "[Desktop Entry]" group holds Hidden=true or X-GNOME-Autostart-enabled=false, and
 * unregisterLoginItem deletes it. defaultAutostartDirectory derives the folder from the
 * environment through xdgBaseDirectory.
 */
#include "app/XdgAutostartLoginItem.hpp"

#include "app/XdgBaseDirectory.hpp"
#include "model/UnicodeText.hpp"
#include "store/AtomicFile.hpp"

#include <fstream>
#include <span>
#include <system_error>

namespace penwright {
namespace {

namespace fs = std::filesystem;

// Whitespace or any shell-reserved character forces quoting; for example "/opt/my app/pw" holds a
// space and is quoted, while "/usr/bin/pw" is left bare.
bool needsQuoting(std::string_view argument) {
    return argument.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string_view::npos;
}

// One argument of an Exec key: quoted when it holds reserved characters (with '"', '`', '$'
// and '\' escaped inside the quotes), '%' doubled so it is not a field code, and then every
// backslash doubled again, because the whole value is a desktop-entry string.
std::string execArgument(std::string_view argument) {
    std::string quoted;
    const bool quote = needsQuoting(argument);
    if (quote) {
        quoted.push_back('"');
    }
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted.push_back('\\');
        }
        quoted.push_back(c);
        // Doubling happens whether or not the argument is quoted, so "50%" becomes "50%%".
        if (c == '%') {
            quoted.push_back('%');
        }
    }
    if (quote) {
        quoted.push_back('"');
    }
    // The second pass doubles every backslash, including those added as escapes: "/a b\c" becomes
    // "/a b\\c" inside quotes after the first pass, then four backslashes in the final value.
    std::string value;
    for (const char c : quoted) {
        value.push_back(c);
        if (c == '\\') {
            value.push_back('\\');
        }
    }
    return value;
}

// Produces text such as "Could not remove /path/file: <system message>." for the user.
std::string failure(std::string_view operation, const fs::path& path,
                    const std::error_code& error) {
    return "Could not " + std::string(operation) + " " + path.string() + ": " + error.message() +
           ".";
}

// Whether the "[Desktop Entry]" group switches the entry off.
bool switchedOff(std::istream& in) {
    // Only keys inside the "[Desktop Entry]" group count; keys in any later group are ignored
    // until that header appears again.
    bool inMainGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string trimmedLine = unicode::trimmed(line);
        if (trimmedLine.starts_with('[')) {
            inMainGroup = trimmedLine == "[Desktop Entry]";
            continue;
        }
        // Blank lines and lines without '=' are skipped.
        const std::size_t equals = trimmedLine.find('=');
        if (!inMainGroup || equals == std::string::npos) {
            continue;
        }
        const std::string key = unicode::trimmed(std::string_view(trimmedLine).substr(0, equals));
        const std::string value =
            unicode::trimmed(std::string_view(trimmedLine).substr(equals + 1));
        // Matching is exact and case-sensitive, and the first switching-off key wins, so a later
        // "Hidden=false" does not undo it.
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return true;
        }
    }
    return false;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(fs::path autostartDirectory,
                                             std::string executablePath)
    : autostartDirectory_(std::move(autostartDirectory)),
      executablePath_(std::move(executablePath)) {}

std::optional<fs::path>
XdgAutostartLoginItem::defaultAutostartDirectory(const EnvironmentLookup& environment) {
    // Falls back on $HOME/.config when XDG_CONFIG_HOME is unset, empty or relative.
    if (auto configHome = xdgBaseDirectory(environment, "XDG_CONFIG_HOME", ".config")) {
        return *configHome / "autostart";
    }
    return std::nullopt;
}

std::optional<fs::path> XdgAutostartLoginItem::defaultAutostartDirectory() {
    return defaultAutostartDirectory(processEnvironmentVariable);
}

Expected<std::string, std::string>
XdgAutostartLoginItem::desktopEntry(std::string_view executablePath) {
    // A line break would end the Exec line and start a new key in the file, so such paths, and
    // empty ones, are refused.
    if (executablePath.empty() || executablePath.find_first_of("\r\n") != std::string_view::npos) {
        return unexpected(std::string("The program path cannot be written to an autostart entry."));
    }
    // The caller stores these bytes unchanged; for "/usr/bin/pw" the Exec line reads
    // "Exec=/usr/bin/pw --hidden".
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Penwright\n"
           "Exec=" +
           execArgument(executablePath) +
           // Started at login, Penwright stays in the tray until the user opens it.
           " --hidden\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool XdgAutostartLoginItem::isEnabled() {
    std::error_code error;
    // The error_code overload turns a missing or inaccessible path into false instead of an
    // exception.
    if (!fs::is_regular_file(entryPath(), error)) {
        return false;
    }
    std::ifstream in(entryPath());
    if (!in) {
        return false; // missing, or unreadable to the session as well
    }
    return !switchedOff(in);
}

Expected<Done, std::string> XdgAutostartLoginItem::registerLoginItem() {
    auto entry = desktopEntry(executablePath_);
    if (!entry) {
        return unexpected(entry.error());
    }
    // Without a home folder there is no autostart folder; never write relative to wherever we
    // were started.
    if (!autostartDirectory_.is_absolute()) {
        return unexpected(
            std::string("There is no autostart folder (the home folder is unknown)."));
    }
    std::error_code error;
    // No error is set when the folder already exists, so repeated registration succeeds.
    fs::create_directories(autostartDirectory_, error);
    if (error) {
        return unexpected(failure("create the folder", autostartDirectory_, error));
    }
    // Views the string's characters as bytes without copying; `entry` stays alive until the write
    // returns.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(entry->data()),
                                              entry->size());
    if (auto written = writeFileAtomically(entryPath(), bytes, 0644); !written) {
        return unexpected(written.error().description());
    }
    return Done{};
}

Expected<Done, std::string> XdgAutostartLoginItem::unregisterLoginItem() {
    std::error_code error;
    // Removing a file that does not exist sets no error, which is why an entry that is already
    // gone counts as success.
    fs::remove(entryPath(), error);
    if (error) {
        return unexpected(failure("remove", entryPath(), error));
    }
    return Done{};
}

} // namespace penwright
