#pragma once

#include "model/Expected.hpp"
#include "store/FileError.hpp"
#include "store/FileIdentity.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace penwright {

// The whole content of a file; `identity`, when given, receives the identity of the file read.
Expected<std::vector<std::uint8_t>, FileError> readFileBytes(const std::filesystem::path& path,
                                                             FileIdentity* identity = nullptr);

} // namespace penwright
