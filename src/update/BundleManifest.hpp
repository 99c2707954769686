#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace penwright {

// Where a release keeps its signature and its identity, inside the bundle folder.
inline constexpr const char* bundleSignaturePath = "Contents/Signature";
inline constexpr const char* bundleInfoPath = "Contents/Info";

// What a release signature covers: one line per file and symbolic link below `bundle` except
// the signature itself, sorted by path: "F <sha256> <path>" for a file, "X" instead of "F" for
// an executable one, "L <sha256 of the target> <path>" for a link. Absent when the folder holds
// anything else (devices, pipes), a path with a line break, or an unreadable file.
std::optional<std::string> bundleManifest(const std::filesystem::path& bundle);

} // namespace penwright
