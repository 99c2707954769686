#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace penwright::update_test {

// Builds a zip archive (stored, no compression) entry by entry, with Unix modes, so that tests
// can also write entries no zip tool would: "..", absolute names, links pointing out.
class ZipWriter {
public:
    void addFile(const std::string& name, const std::string& content, std::uint32_t mode = 0644);
    void addSymlink(const std::string& name, const std::string& target);
    // A folder entry ("name/") with its own mode, as zip tools store folders.
    void addDirectory(const std::string& name, std::uint32_t mode = 0755);
    // Every folder, file and link below `folder`, named `prefix` + its relative path.
    void addFolder(const std::filesystem::path& folder, const std::string& prefix);

    std::string bytes() const;

private:
    struct Entry {
        std::string name;
        std::string content;
        std::uint32_t unixMode;
    };
    std::vector<Entry> entries_;
};

} // namespace penwright::update_test
