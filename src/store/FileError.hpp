#pragma once

#include <filesystem>
#include <string>

namespace penwright {

// A failed file-system call: what was attempted, on which path, and the system's error number.
struct FileError {
    std::string operation; // "read", "write", "create the folder", ...
    std::filesystem::path path;
    int code = 0; // errno

    std::string description() const;

    friend bool operator==(const FileError&, const FileError&) = default;
};

} // namespace penwright
