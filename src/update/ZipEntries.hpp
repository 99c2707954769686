#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright {

struct ZipEntry {
    std::string name;
    bool isSymlink = false; // a Unix symbolic link, as zip tools store them
    std::uint64_t uncompressedSize = 0;
};

// Reads `length` bytes at `offset` of an archive of known size; absent when it cannot.
using ZipByteReader =
    std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

// The entries listed in the central directory of a zip archive `size` bytes long, read through
// `read`; absent when it is not a zip archive this reader understands (ZIP64 archives included).
std::optional<std::vector<ZipEntry>> readZipDirectory(std::uint64_t size,
                                                      const ZipByteReader& read);
// The same, of an archive held in memory.
std::optional<std::vector<ZipEntry>> readZipDirectory(std::string_view archive);
// The same, of an archive file.
std::optional<std::vector<ZipEntry>> readZipEntries(const std::filesystem::path& archive);

// What the entries take once unpacked, as their headers declare it; saturates rather than wraps.
std::uint64_t totalUncompressedSize(const std::vector<ZipEntry>& entries);

// Whether extracting `entries` into a folder can write only inside it: no absolute names, no
// ".." components, no backslashes, and nothing stored below an entry that is a symbolic link.
bool zipEntriesStayInside(const std::vector<ZipEntry>& entries);

} // namespace penwright
