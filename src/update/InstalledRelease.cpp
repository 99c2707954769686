/*
 * Finds the release folder a program runs from and names the hidden folders beside it that an
 * update uses.
 */
#include "update/InstalledRelease.hpp"

namespace penwright {

std::optional<std::filesystem::path> installedReleaseBundle(const std::filesystem::path& program) {
    // For "/opt/X.app/bin/penwright", folder is "/opt/X.app/bin" and bundle is "/opt/X.app", whose
    // extension is ".app" and whose stem is "X".
    const std::filesystem::path folder = program.lexically_normal().parent_path();
    const std::filesystem::path bundle = folder.parent_path();
    if (folder.filename() != "bin" || bundle.extension() != ".app" || bundle.stem().empty()) {
        return std::nullopt;
    }
    return bundle;
}

namespace {

std::filesystem::path besideRelease(const std::filesystem::path& bundle, const char* suffix) {
    const std::filesystem::path normal = bundle.lexically_normal();
    const std::filesystem::path folder =
        normal.has_filename() ? normal : normal.parent_path(); // "X.app/" names X.app too
    // "/opt/X.app" with ".new" gives "/opt/.X.app.new" in the same parent, so a rename between the
    // two stays within one folder.
    return folder.parent_path() / ("." + folder.filename().string() + suffix);
}

} // namespace

std::filesystem::path incomingReleaseFolder(const std::filesystem::path& bundle) {
    return besideRelease(bundle, ".new");
}

std::filesystem::path previousReleaseFolder(const std::filesystem::path& bundle) {
    return besideRelease(bundle, ".previous");
}

} // namespace penwright
