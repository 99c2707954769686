/*
 * Finds installed desktop entries and matches running windows to them. The constructor walks each
 * folder in order through collect. collect lists the .desktop files recursively, sorts them and
 * turns each relative path into a desktop-file id; a set shared across folders keeps only the
 * first file for each id. parse reads the [Desktop Entry] group line by line and picks the
 * localized Name with keys from localeKeys. match makes three passes over the entries in collected
 * order, and each pass returns its first hit.
 */
#include "platform/linux/DesktopEntries.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace penwright::linux_platform {
namespace {

// Folds ASCII letters only, so the result does not depend on the C locale; other bytes are
// compared as they are.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty `a` never matches, so an entry without StartupWMClass or Exec cannot match an empty
// window class or executable.
bool sameText(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

// Space, tab and carriage return are stripped, the last so that files with CRLF line ends parse
// alike; an all-blank line becomes empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The file name of the program a command line starts: quotes removed, "env" and variable
// assignments skipped.
std::string programName(std::string_view commandLine) {
    std::istringstream words{std::string(commandLine)};
    std::string word;
    while (words >> word) {
        if (!word.empty() && (word.front() == '"' || word.front() == '\'')) {
            const char quote = word.front();
            std::string rest;
            // Rejoins a quoted word that the stream split at spaces: `"/opt/My App/run" -x` reads
            // `"/opt/My`, then `App/run"`, joined with one space. A lone quote is shorter than 2,
            // so reading continues; at the end of input, only the opening quote is removed.
            while (word.size() < 2 || word.back() != quote) {
                if (!(words >> rest)) {
                    break;
                }
                word += ' ' + rest;
            }
            word.erase(0, 1);
            if (!word.empty() && word.back() == quote) {
                word.pop_back();
            }
        }
        // `env FOO=1 bar --x` skips "env" and "FOO=1" and yields "bar".
        if (word == "env" || word.find('=') != std::string::npos) {
            continue;
        }
        const auto slash = word.rfind('/');
        // "/usr/bin/gimp" yields "gimp".
        return slash == std::string::npos ? word : word.substr(slash + 1);
    }
    return {};
}

// "de_DE.UTF-8@euro" → {"de_DE@euro", "de_DE", "de@euro", "de"}, most specific first.
std::vector<std::string> localeKeys(std::string_view language) {
    std::string base(language);
    std::string modifier;
    if (const auto at = base.find('@'); at != std::string::npos) {
        modifier = base.substr(at);
        base.erase(at);
    }
    // For "de_DE.UTF-8@euro", the modifier "@euro" comes off first, then the codeset, leaving base
    // "de_DE" and lang "de"; "de" alone gives just {"de"}.
    if (const auto dot = base.find('.'); dot != std::string::npos) {
        base.erase(dot);
    }
    // These locales mean no translation, so only the plain Name is used.
    if (base.empty() || base == "C" || base == "POSIX") {
        return {};
    }
    std::vector<std::string> keys;
    const auto underscore = base.find('_');
    const std::string lang = base.substr(0, underscore);
    if (underscore != std::string::npos) {
        if (!modifier.empty()) {
            keys.push_back(base + modifier);
        }
        keys.push_back(base);
    }
    if (!modifier.empty()) {
        keys.push_back(lang + modifier);
    }
    keys.push_back(lang);
    return keys;
}

// "org.gnome.Calculator" gives "Calculator"; an id without a dot is returned whole.
std::string lastDotPart(std::string_view id) {
    const auto dot = id.rfind('.');
    return std::string(dot == std::string_view::npos ? id : id.substr(dot + 1));
}

void collect(const std::filesystem::path& folder, std::string_view language,
             std::set<std::string>& seenIds, std::vector<DesktopEntry>& entries) {
    std::error_code error;
    // A missing or unreadable folder adds nothing; the error is not reported.
    if (!std::filesystem::is_directory(folder, error)) {
        return;
    }
    std::vector<std::filesystem::path> files;
    // Iteration stops at the first error; the files found up to then are still read.
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A link whose target is gone is passed over: its failure is not the folder's.
        std::error_code fileError;
        if (it->path().extension() == ".desktop" && it->is_regular_file(fileError)) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting fixes the entry order that match walks, and which
    // file claims an id when two paths map to the same id.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // The id is the path under the folder as named there, not where a link leads.
        std::string id = file.lexically_relative(folder).string();
        if (id.empty() || id.starts_with("..")) {
            continue;
        }
        // "kde/foo.desktop" becomes the id "kde-foo".
        std::replace(id.begin(), id.end(), '/', '-');
        // The extension was checked when listing, so exactly ".desktop" is cut off.
        id.erase(id.size() - std::string_view(".desktop").size());
        // The id is claimed before parsing, so a hidden or non-application file still hides the
        // same id in later folders.
        if (!seenIds.insert(id).second) {
            continue;
        }
        // A file that cannot be read yields empty text, which has no Type and so is rejected by
        // parse.
        std::ifstream in(file);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (auto entry = DesktopEntries::parse(text, id, language)) {
            entries.push_back(std::move(*entry));
        }
    }
}

} // namespace

std::optional<DesktopEntry> DesktopEntries::parse(std::string_view text, std::string id,
                                                  std::string_view language) {
    DesktopEntry entry;
    entry.id = std::move(id);
    bool inMainGroup = false;
    bool isApplication = false;
    bool hidden = false;
    std::string plainName;
    const auto keys = localeKeys(language);
    // One slot per locale key in the same order, so the first non-empty slot is the most specific
    // translation.
    std::vector<std::string> localizedNames(keys.size());

    std::size_t start = 0;
    // `<=` lets a last line without a newline be read; after a final newline, one empty pass
    // follows and then `start` passes the end.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other group, such as a desktop action, switches key reading off until [Desktop
            // Entry] appears again.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        // Splits at the first '=', so values may contain '='.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        // A key given twice keeps its last value.
        if (key == "Type") {
            isApplication = value == "Application";
        } else if (key == "Hidden") {
            hidden = value == "true";
        } else if (key == "Name") {
            plainName = value;
        } else if (key == "StartupWMClass") {
            entry.startupWMClass = value;
        } else if (key == "Exec") {
            entry.executable = programName(value);
        } else if (key == "TryExec") {
            entry.tryExecutable = programName(value);
        } else if (key.starts_with("Name[") && key.ends_with("]")) {
            // "Name[de_DE]" gives "de_DE": the five characters of "Name[" and the closing bracket
            // are dropped.
            const std::string_view locale = key.substr(5, key.size() - 6);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] == locale) {
                    localizedNames[i] = value;
                }
            }
        }
    }
    // A missing Type counts as not an application.
    if (!isApplication || hidden) {
        return std::nullopt;
    }
    entry.name = plainName;
    // Falls back to the plain Name, which may be empty.
    for (const auto& name : localizedNames) {
        if (!name.empty()) {
            entry.name = name;
            break;
        }
    }
    return entry;
}

DesktopEntries::DesktopEntries(const std::vector<std::filesystem::path>& applicationFolders,
                               std::string_view language) {
    // Shared by all folders, so an id found in an earlier folder wins.
    std::set<std::string> seenIds;
    for (const auto& folder : applicationFolders) {
        collect(folder, language, seenIds, entries_);
    }
}

DesktopEntries DesktopEntries::fromEnvironment() {
    auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    std::vector<std::filesystem::path> folders;
    std::string dataHome = variable("XDG_DATA_HOME");
    // With HOME=/home/a and no XDG_DATA_HOME, this reads /home/a/.local/share/applications.
    if (dataHome.empty() && !variable("HOME").empty()) {
        dataHome = variable("HOME") + "/.local/share";
    }
    if (!dataHome.empty()) {
        folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    }
    std::string dataDirs = variable("XDG_DATA_DIRS");
    if (dataDirs.empty()) {
        dataDirs = "/usr/local/share:/usr/share";
    }
    std::size_t start = 0;
    // Empty segments, from "::" or a leading or trailing colon, are skipped.
    while (start <= dataDirs.size()) {
        auto end = dataDirs.find(':', start);
        if (end == std::string::npos) {
            end = dataDirs.size();
        }
        if (end > start) {
            folders.emplace_back(std::filesystem::path(dataDirs.substr(start, end - start)) /
                                 "applications");
        }
        start = end + 1;
    }
    // LC_ALL overrides LC_MESSAGES, which overrides LANG.
    std::string language = variable("LC_ALL");
    if (language.empty()) {
        language = variable("LC_MESSAGES");
    }
    if (language.empty()) {
        language = variable("LANG");
    }
    return DesktopEntries(folders, language);
}

const DesktopEntry* DesktopEntries::match(std::string_view wmInstance, std::string_view wmClass,
                                          std::string_view executable) const {
    for (const auto& entry : entries_) {
        if (sameText(entry.startupWMClass, wmClass) || sameText(entry.startupWMClass, wmInstance)) {
            return &entry;
        }
    }
    // Class "calculator" finds "org.gnome.Calculator" through its last part when no entry's
    // StartupWMClass matched.
    for (const auto& entry : entries_) {
        const std::string shortId = lastDotPart(entry.id);
        if (sameText(entry.id, wmClass) || sameText(entry.id, wmInstance) ||
            sameText(shortId, wmClass) || sameText(shortId, wmInstance)) {
            return &entry;
        }
    }
    for (const auto& entry : entries_) {
        if (sameText(entry.executable, executable) || sameText(entry.tryExecutable, executable)) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace penwright::linux_platform
