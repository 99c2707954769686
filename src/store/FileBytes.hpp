#pragma once

#include "model/Expected.hpp"
#include "store/FileError.hpp"
#include "store/FileIdentity.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace penwright {

// The whole content of a file; `identity`, when given, receives the identity of the file read.
Expected<std::vector<std::uint8_t>, FileError> readFileBytes(const std::filesystem::path& path,
                                                             FileIdentity* identity = nullptr);

// Writes all of `bytes` to `fd`, going on after interruptions; false on a write error (errno).
bool writeAllBytes(int fd, std::span<const std::uint8_t> bytes);

} // namespace penwright
