#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

struct ZipEntry {
    std::string name;
    bool isSymlink = false; // a Unix symbolic link, as zip tools store them
};

// The entries listed in a zip archive's central directory; absent when the file is not a zip
// archive this reader understands (ZIP64 archives included).
std::optional<std::vector<ZipEntry>> readZipEntries(const std::filesystem::path& archive);

// Whether extracting `entries` into a folder can write only inside it: no absolute names, no
// ".." components, no backslashes, and nothing stored below an entry that is a symbolic link.
bool zipEntriesStayInside(const std::vector<ZipEntry>& entries);

} // namespace penwright
