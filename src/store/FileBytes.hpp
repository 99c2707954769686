#pragma once

#include "model/Expected.hpp"
#include "store/FileError.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace penwright {

// The whole content of a file.
Expected<std::vector<std::uint8_t>, FileError> readFileBytes(const std::filesystem::path& path);

} // namespace penwright
