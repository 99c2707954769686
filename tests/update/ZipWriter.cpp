#include "update/ZipWriter.hpp"

#include <array>
#include <fstream>
#include <sstream>

namespace penwright::update_test {
namespace {

std::uint32_t crc32(const std::string& data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            values[i] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void put(std::string& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

} // namespace

void ZipWriter::addFile(const std::string& name, const std::string& content, std::uint32_t mode) {
    entries_.push_back({name, content, 0100000u | mode});
}

void ZipWriter::addSymlink(const std::string& name, const std::string& target) {
    entries_.push_back({name, target, 0120777u});
}

void ZipWriter::addDirectory(const std::string& name, std::uint32_t mode) {
    entries_.push_back({name + "/", "", 0040000u | mode});
}

void ZipWriter::addFolder(const std::filesystem::path& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = prefix + entry.path().lexically_relative(folder).generic_string();
        const auto mode = static_cast<std::uint32_t>(entry.symlink_status().permissions()) & 0777u;
        if (entry.is_symlink()) {
            addSymlink(name, fs::read_symlink(entry.path()).string());
        } else if (entry.is_directory()) {
            addDirectory(name, mode);
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            addFile(name, content.str(), mode);
        }
    }
}

std::string ZipWriter::bytes() const {
    constexpr std::uint32_t dosDate = (1u << 5) | 1u; // 1980-01-01
    std::string out;
    std::string directory;
    for (const Entry& entry : entries_) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = crc32(entry.content);
        const auto size = static_cast<std::uint32_t>(entry.content.size());
        const auto nameLength = static_cast<std::uint32_t>(entry.name.size());
        put(out, 0x04034b50, 4);
        put(out, 20, 2);
        put(out, 0, 2);
        put(out, 0, 2);
        put(out, 0, 2);
        put(out, dosDate, 2);
        put(out, crc, 4);
        put(out, size, 4);
        put(out, size, 4);
        put(out, nameLength, 2);
        put(out, 0, 2);
        out += entry.name + entry.content;

        put(directory, 0x02014b50, 4);
        put(directory, (3u << 8) | 20u, 2); // made on Unix: the mode below counts
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, dosDate, 2);
        put(directory, crc, 4);
        put(directory, size, 4);
        put(directory, size, 4);
        put(directory, nameLength, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, entry.unixMode << 16, 4);
        put(directory, offset, 4);
        directory += entry.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, static_cast<std::uint32_t>(entries_.size()), 2);
    put(out, static_cast<std::uint32_t>(entries_.size()), 2);
    put(out, static_cast<std::uint32_t>(directory.size()), 4);
    put(out, directoryOffset, 4);
    put(out, 0, 2);
    return out;
}

} // namespace penwright::update_test
