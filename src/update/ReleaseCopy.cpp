/*
 * Copies a release folder entry by entry, recreating folders, files and links, and gives every
 * folder and file a fixed mode instead of the one it came with.
 */
#include "update/ReleaseCopy.hpp"

#include <system_error>

namespace penwright {
namespace fs = std::filesystem;

namespace {

constexpr auto folderMode = static_cast<fs::perms>(0755);
constexpr auto programMode = static_cast<fs::perms>(0755);
constexpr auto fileMode = static_cast<fs::perms>(0644);

bool copyEntry(const fs::path& from, const fs::file_status& status, const fs::path& to) {
    std::error_code error;
    // A link is recreated with the same target text and is never followed, so nothing it points at
    // is copied.
    if (fs::is_symlink(status)) {
        const fs::path target = fs::read_symlink(from, error);
        if (!error) {
            fs::create_symlink(target, to, error);
        }
        return !error;
    }
    if (fs::is_directory(status)) {
        fs::create_directory(to, error);
        if (!error) {
            fs::permissions(to, folderMode, fs::perm_options::replace, error);
        }
        return !error;
    }
    if (!fs::is_regular_file(status)) {
        return false;
    }
    fs::copy_file(from, to, fs::copy_options::none, error);
    // The source's owner execute bit alone picks 0755 or 0644; perm_options::replace also clears
    // every other bit, such as setuid.
    const bool program = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (!error) {
        fs::permissions(to, program ? programMode : fileMode, fs::perm_options::replace, error);
    }
    return !error;
}

} // namespace

bool copyReleaseWithPlainModes(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    const fs::file_status root = fs::symlink_status(source, error);
    // The root is copied first so that the walk below has a destination folder to put entries in.
    if (error || !fs::is_directory(root) || !copyEntry(source, root, destination)) {
        return false;
    }
    // recursive_directory_iterator lists a folder before what it holds, so each parent exists
    // before its entries are copied.
    fs::recursive_directory_iterator it(source, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error ||
            !copyEntry(it->path(), status, destination / it->path().lexically_relative(source))) {
            return false;
        }
    }
    return !error;
}

} // namespace penwright
