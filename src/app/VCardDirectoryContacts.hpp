#pragma once

#include "app/ContactsProviding.hpp"
#include "store/DataDirectory.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace penwright {

// The address book as vCard files: every ".vcf" (or ".vcard") file in the given folders and
// their subfolders (one folder per address book, as contact sync tools keep them). Contacts
// come in the order of sortInAddressBookOrder; Linux has no desktop-wide sort setting.
// Readable folders stand for permission: access is granted when at least one folder can be
// read, and asking cannot change that.
class VCardDirectoryContacts final : public ContactsProviding {
public:
    // A file larger than this is not an address book (a backup with photos, say) and is skipped.
    static constexpr std::uintmax_t maximumFileSize = 64u * 1024u * 1024u;

    explicit VCardDirectoryContacts(std::vector<std::filesystem::path> directories);

    // `$XDG_DATA_HOME/contacts`, by default `~/.local/share/contacts`; empty when neither the
    // variable nor the home folder is known.
    static std::vector<std::filesystem::path>
    defaultDirectories(const EnvironmentLookup& environment);
    static std::vector<std::filesystem::path> defaultDirectories();

    const std::vector<std::filesystem::path>& directories() const { return directories_; }

    ContactsAuthorization authorizationStatus() override;
    void requestAccess(std::function<void(Expected<bool, std::string>)> done) override;
    Expected<Done, std::string>
    enumerate(const std::function<bool(const ContactRecord&)>& visit) override;

private:
    std::vector<std::filesystem::path> readableDirectories() const;

    std::vector<std::filesystem::path> directories_;
};

} // namespace penwright
