/*
 * Builds the text a release signature covers. It walks the bundle folder, turns each file and link
 * into one hashed line, and joins the lines in path order, so the result does not depend on the
 * order the folder is listed in.
 */
#include "update/BundleManifest.hpp"

#include "update/ReleaseKeys.hpp"

#include <map>
#include <system_error>

namespace penwright {

std::optional<std::string> bundleManifest(const std::filesystem::path& bundle) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::map<std::string, std::string> lines; // path -> line, sorted by path
    fs::recursive_directory_iterator it(bundle, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& entry = it->path();
        const std::string relative = entry.lexically_relative(bundle).generic_string();
        // The signature file is left out so that writing it after signing does not change what it
        // signed.
        if (relative == bundleSignaturePath) {
            continue;
        }
        // A line break in a path could make one entry read as two lines, so such a bundle gets no
        // manifest at all.
        if (relative.find('\n') != std::string::npos) {
            return std::nullopt;
        }
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            return std::nullopt;
        }
        if (fs::is_directory(status)) {
            continue;
        }
        // A link counts by the hash of its target text, so an "L" line never reads what the link
        // points at, whether inside or outside the bundle.
        if (fs::is_symlink(status)) {
            const fs::path target = fs::read_symlink(entry, error);
            if (error) {
                return std::nullopt;
            }
            lines[relative] = "L " + sha256Hex(target.string()) + " " + relative + "\n";
        } else if (fs::is_regular_file(status)) {
            const auto hash = fileSha256Hex(entry);
            if (!hash) {
                return std::nullopt;
            }
            // Only the owner's execute bit decides between "X" and "F".
            const bool executable =
                (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
            lines[relative] = std::string(executable ? "X " : "F ") + *hash + " " + relative + "\n";
        } else {
            return std::nullopt;
        }
    }
    if (error) {
        return std::nullopt;
    }
    std::string manifest;
    for (const auto& [path, line] : lines) {
        manifest += line;
    }
    return manifest;
}

} // namespace penwright
