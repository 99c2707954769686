/*
 * Finds a zip archive's end record by scanning its last bytes backwards, reads the central
 * directory that record points to, and turns each directory header into a name, a Unix
 * symbolic-link flag and a declared uncompressed size. Both byte sources, an in-memory view and a
 * file stream, feed the one parser through a reader callback that answers absent on a short read.
 * The parser rejects any offset, size or count it cannot hold within the archive. The resulting
 * list feeds a saturating size sum and a check that refuses names which would escape the
 * extraction folder.
 */
#include "update/ZipEntries.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string_view>

namespace penwright {
namespace {

constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t centralSignature = 0x02014b50;
constexpr std::size_t endRecordSize = 22;
constexpr std::size_t centralHeaderSize = 46;
// The end record may be followed by a comment of up to 0xFFFF bytes, so it always lies within the
// last 22 + 65535 bytes of the archive.
constexpr std::size_t maximumCommentSize = 0xFFFF;

// Assembles `width` bytes starting at `at` as a little-endian number, from the highest byte down;
// for example, bytes 50 4b 05 06 with width 4 give 0x06054b50. Callers must keep at + width within
// `bytes`.
std::uint32_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

} // namespace

std::optional<std::vector<ZipEntry>> readZipDirectory(std::uint64_t size,
                                                      const ZipByteReader& read) {
    if (size < endRecordSize) {
        return std::nullopt;
    }
    // A 1000-byte archive is read whole; a 10 MB one only in its last 65557 bytes.
    const std::size_t tailLength =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, endRecordSize + maximumCommentSize));
    const auto tail = read(size - tailLength, tailLength);
    if (!tail || tail->size() != tailLength) {
        return std::nullopt;
    }
    std::optional<std::size_t> end;
    // Starts at the last offset where a full 22-byte record still fits and walks back to 0, so the
    // match nearest the end wins; the `at-- > 0` form lets the unsigned index reach 0 without
    // wrapping.
    for (std::size_t at = tailLength - endRecordSize + 1; at-- > 0;) {
        if (little(*tail, at, 4) == endSignature) {
            end = at;
            break;
        }
    }
    if (!end) {
        return std::nullopt;
    }
    // Offsets 10, 12 and 16 of the end record hold the total entry count, the directory's byte
    // size and its starting offset.
    const std::uint32_t count = little(*tail, *end + 10, 2);
    const std::uint32_t directorySize = little(*tail, *end + 12, 4);
    const std::uint32_t directoryOffset = little(*tail, *end + 16, 4);
    // All-ones values mark fields moved to ZIP64 records. The sum is taken in 64 bits, so a large
    // offset plus size cannot wrap past the archive length.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF ||
        std::uint64_t{directoryOffset} + directorySize > size) {
        return std::nullopt;
    }
    const auto directory = read(directoryOffset, directorySize);
    if (!directory || directory->size() != directorySize) {
        return std::nullopt;
    }
    std::vector<ZipEntry> entries;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Written as a remaining-length test so that `at + 46` is never formed past the buffer;
        // `at` never exceeds the size because `next` is checked below.
        if (directory->size() - at < centralHeaderSize ||
            little(*directory, at, 4) != centralSignature) {
            return std::nullopt;
        }
        // Central header offsets: 4 is version made by (host system in the high byte), 24 the
        // uncompressed size, 28/30/32 the name, extra and comment lengths, and 38 the external
        // attributes.
        const std::uint32_t madeBy = little(*directory, at + 4, 2);
        const std::uint32_t uncompressed = little(*directory, at + 24, 4);
        const std::size_t nameLength = little(*directory, at + 28, 2);
        const std::size_t extraLength = little(*directory, at + 30, 2);
        const std::size_t commentLength = little(*directory, at + 32, 2);
        const std::uint32_t external = little(*directory, at + 38, 4);
        // For a name of 10 bytes, 24 extra bytes and no comment, the next header starts at at +
        // 80.
        const std::size_t next = at + centralHeaderSize + nameLength + extraLength + commentLength;
        // A size of 0xFFFFFFFF means the real one is in a ZIP64 field this reader does not read.
        if (next > directory->size() || uncompressed == 0xFFFFFFFF) {
            return std::nullopt;
        }
        // Archives made on a Unix host keep the file mode in the high 16 bits of the external
        // attributes. For example, madeBy 0x031E has host 3, and a mode of 0120777 masks to
        // 0120000: a symbolic link.
        constexpr std::uint32_t unixHost = 3;
        constexpr std::uint32_t fileTypeMask = 0170000;
        constexpr std::uint32_t symlinkType = 0120000;
        entries.push_back(
            ZipEntry{directory->substr(at + centralHeaderSize, nameLength),
                     (madeBy >> 8) == unixHost && ((external >> 16) & fileTypeMask) == symlinkType,
                     uncompressed});
        // Only `count` headers are read; any bytes after them in the directory are ignored.
        at = next;
    }
    return entries;
}

std::optional<std::vector<ZipEntry>> readZipDirectory(std::string_view archive) {
    return readZipDirectory(
        archive.size(),
        [archive](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
            // Phrased as a remaining-length test, so offset + length is never computed and cannot
            // overflow.
            if (offset > archive.size() || archive.size() - offset < length) {
                return std::nullopt;
            }
            return std::string(archive.substr(static_cast<std::size_t>(offset), length));
        });
}

std::optional<std::vector<ZipEntry>> readZipEntries(const std::filesystem::path& archive) {
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(archive, error);
    std::ifstream stream(archive, std::ios::binary);
    // A missing file, an unreadable size or a stream that failed to open all yield absent before
    // any parsing.
    if (error || !stream) {
        return std::nullopt;
    }
    return readZipDirectory(
        size, [&stream](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
            std::string bytes(length, '\0');
            stream.seekg(static_cast<std::streamoff>(offset));
            // A read that ends early fails the stream, and the parser then receives absent rather
            // than a short buffer.
            if (!stream.read(bytes.data(), static_cast<std::streamsize>(length))) {
                return std::nullopt;
            }
            return bytes;
        });
}

std::uint64_t totalUncompressedSize(const std::vector<ZipEntry>& entries) {
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        // Once adding would pass UINT64_MAX the total stays there; for example, UINT64_MAX − 5
        // plus 10 gives UINT64_MAX.
        total = entry.uncompressedSize > UINT64_MAX - total ? UINT64_MAX
                                                            : total + entry.uncompressedSize;
    }
    return total;
}

bool zipEntriesStayInside(const std::vector<ZipEntry>& entries) {
    // Trailing slashes are stripped, so a link stored as "lib/" matches the "lib" prefix looked up
    // below.
    std::set<std::string> links;
    for (const ZipEntry& entry : entries) {
        if (entry.isSymlink) {
            std::string name = entry.name;
            while (!name.empty() && name.back() == '/') {
                name.pop_back();
            }
            links.insert(name);
        }
    }
    for (const ZipEntry& entry : entries) {
        const std::string_view name = entry.name;
        if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
            name.find('\0') != std::string_view::npos) {
            return false;
        }
        std::size_t start = 0;
        // Using `<=` also visits the component after the last slash; "a/../b" fails at its second
        // component, and a trailing slash yields an empty last component, which passes.
        while (start <= name.size()) {
            std::size_t slash = name.find('/', start);
            if (slash == std::string_view::npos) {
                slash = name.size();
            }
            if (name.substr(start, slash - start) == "..") {
                return false;
            }
            // Anything stored below a link would be written wherever the link points.
            if (slash < name.size() && links.count(std::string(name.substr(0, slash))) > 0) {
                return false;
            }
            start = slash + 1;
        }
    }
    return true;
}

} // namespace penwright
