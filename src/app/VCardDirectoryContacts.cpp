/*
 * Reads the address book from vCard files under the configured folders. enumerate keeps the
 * folders that readableDirectories accepts, walks each for card files in sorted path order, reads
 * each file within the size limit and hands it to VCardReader, then renames duplicate identifiers
 * and sorts before visiting. authorizationStatus and requestAccess use the same readability check,
 * so permission changes only as folders become readable or not.
 */
#include "app/VCardDirectoryContacts.hpp"

#include "app/ContactSortOrder.hpp"
#include "app/VCardContentLine.hpp"
#include "app/VCardReader.hpp"
#include "app/XdgBaseDirectory.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace penwright {
namespace {

namespace fs = std::filesystem;

// Listing needs R_OK and entering needs X_OK; an error from is_directory counts as not a
// directory.
bool isReadableDirectory(const fs::path& directory) {
    std::error_code error;
    return fs::is_directory(directory, error) && ::access(directory.c_str(), R_OK | X_OK) == 0;
}

// extension() includes the dot and the comparison ignores case, so "Card.VCF" is a card file.
bool isCardFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    return equalsIgnoringCase(extension, ".vcf") || equalsIgnoringCase(extension, ".vcard");
}

// The card files under `directory`, sorted by path so that the read order never depends on
// the file system. Unreadable subfolders are passed over.
std::vector<fs::path> cardFiles(const fs::path& directory) {
    std::vector<fs::path> files;
    std::error_code error;
    // Any error other than a denied permission, whether opening or advancing, ends the walk,
    // keeping the files found so far.
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code statError;
        // A failed status check counts as not a regular file.
        if (it->is_regular_file(statError) && isCardFile(it->path())) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> readSmallFile(const fs::path& path) {
    std::error_code error;
    // The size is checked before reading; a file that cannot be sized, for instance one removed
    // since the walk, is skipped.
    const auto size = fs::file_size(path, error);
    if (error || size > VCardDirectoryContacts::maximumFileSize) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a hard read error discards the text; reaching end of file is the normal way out of the
    // read above.
    if (in.bad()) {
        return std::nullopt;
    }
    return content;
}

// The same card saved twice, or two cards sharing a UID, still list as two entries.
void makeIdentifiersUnique(std::vector<ContactRecord>& contacts) {
    // The first holder keeps its identifier; later ones get "#2", "#3" and so on, each suffix
    // checked against `seen` as well: x, x, x become x, x#2, x#3. Which card gets the suffix
    // follows file order, which the sorted paths keep stable.
    std::set<std::string> seen;
    for (ContactRecord& contact : contacts) {
        if (seen.insert(contact.identifier).second) {
            continue;
        }
        for (int copy = 2;; ++copy) {
            std::string candidate = contact.identifier + "#" + std::to_string(copy);
            if (seen.insert(candidate).second) {
                contact.identifier = std::move(candidate);
                break;
            }
        }
    }
}

} // namespace

VCardDirectoryContacts::VCardDirectoryContacts(std::vector<fs::path> directories)
    : directories_(std::move(directories)) {}

std::vector<fs::path>
VCardDirectoryContacts::defaultDirectories(const EnvironmentLookup& environment) {
    // Without a data home the list is empty, and enumerate then reports no folder and no "looked
    // in" part.
    if (auto dataHome = xdgBaseDirectory(environment, "XDG_DATA_HOME", ".local/share")) {
        return {*dataHome / "contacts"};
    }
    return {};
}

std::vector<fs::path> VCardDirectoryContacts::defaultDirectories() {
    return defaultDirectories(processEnvironmentVariable);
}

// Checked afresh on every call, so a folder that becomes readable or unreadable changes the next
// answer.
std::vector<fs::path> VCardDirectoryContacts::readableDirectories() const {
    std::vector<fs::path> readable;
    for (const fs::path& directory : directories_) {
        if (isReadableDirectory(directory)) {
            readable.push_back(directory);
        }
    }
    return readable;
}

ContactsAuthorization VCardDirectoryContacts::authorizationStatus() {
    return readableDirectories().empty() ? ContactsAuthorization::denied
                                         : ContactsAuthorization::authorized;
}

// done runs before requestAccess returns, always with a bool rather than an error.
void VCardDirectoryContacts::requestAccess(std::function<void(Expected<bool, std::string>)> done) {
    done(authorizationStatus() == ContactsAuthorization::authorized);
}

Expected<Done, std::string>
VCardDirectoryContacts::enumerate(const std::function<bool(const ContactRecord&)>& visit) {
    const std::vector<fs::path> readable = readableDirectories();
    if (readable.empty()) {
        // Names every configured folder, separated by ", ".
        std::string searched;
        for (const fs::path& directory : directories_) {
            searched += (searched.empty() ? "" : ", ") + directory.string();
        }
        return unexpected(std::string("No readable address book folder was found") +
                          (searched.empty() ? "." : " (looked in " + searched + ")."));
    }
    // All cards are gathered before any visit because renaming and sorting need the whole set; a
    // visit returning false stops early and still yields Done.
    std::vector<ContactRecord> contacts;
    for (const fs::path& directory : readable) {
        for (const fs::path& file : cardFiles(directory)) {
            // An unreadable or oversized file is skipped like a malformed card.
            if (auto text = readSmallFile(file)) {
                auto cards = VCardReader::parse(*text);
                std::move(cards.begin(), cards.end(), std::back_inserter(contacts));
            }
        }
    }
    makeIdentifiersUnique(contacts);
    sortInAddressBookOrder(contacts);
    for (const ContactRecord& contact : contacts) {
        if (!visit(contact)) {
            break;
        }
    }
    return Done{};
}

} // namespace penwright
