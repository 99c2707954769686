#include "update/InstalledRelease.hpp"

namespace penwright {

std::optional<std::filesystem::path> installedReleaseBundle(const std::filesystem::path& program) {
    const std::filesystem::path folder = program.lexically_normal().parent_path();
    const std::filesystem::path bundle = folder.parent_path();
    if (folder.filename() != "bin" || bundle.extension() != ".app" || bundle.stem().empty()) {
        return std::nullopt;
    }
    return bundle;
}

} // namespace penwright
