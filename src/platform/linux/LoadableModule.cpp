/*
 * Finds and loads our module shared objects. `candidates` builds an ordered list of absolute paths
 * from the running program's location and the compile-time module folder. `isPresent` only checks
 * whether any of them is a regular file, without loading anything. `entryPoint` opens each
 * existing candidate in turn and returns the first address found for the entry symbol, gathering
 * the reason for each failure into one message.
 */
#include "platform/linux/LoadableModule.hpp"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

#ifndef PENWRIGHT_MODULE_DIR
#error "PENWRIGHT_MODULE_DIR names the installed modules' folder"
#endif

namespace penwright::linux_platform {

std::vector<std::string> LoadableModule::candidates(std::string_view file) {
    std::vector<std::string> paths;
    std::error_code error;
    // `/proc/self/exe` gives the program's real path; when it cannot be read, only the installed
    // folder is tried.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.is_absolute()) {
        const auto folder = program.parent_path();
        paths.push_back((folder / file).string());
        // `lexically_normal` tidies the joined path: for /opt/p/bin/app this gives
        // /opt/p/lib/penwright/file.
        paths.push_back(
            (folder.parent_path() / "lib" / "penwright" / file).lexically_normal().string());
    }
    const std::string installed = (std::filesystem::path(PENWRIGHT_MODULE_DIR) / file).string();
    // Skipped when it equals a path already listed, so a program run from its installed place does
    // not try the same file twice.
    if (std::find(paths.begin(), paths.end(), installed) == paths.end()) {
        paths.push_back(installed);
    }
    return paths;
}

namespace {

// Only absolute paths: a bare name would be searched for along the library path.
bool isLoadable(const std::string& path) {
    std::error_code error;
    return std::filesystem::path(path).is_absolute() &&
           std::filesystem::is_regular_file(path, error);
}

} // namespace

bool LoadableModule::isPresent(const std::vector<std::string>& candidates) {
    return std::any_of(candidates.begin(), candidates.end(), isLoadable);
}

Expected<void*, std::string> LoadableModule::entryPoint(const std::vector<std::string>& candidates,
                                                        const char* entry) {
    std::string reasons;
    for (const std::string& path : candidates) {
        if (!isLoadable(path)) {
            continue;
        }
        // RTLD_NOW resolves every symbol at open, so a missing dependency fails here rather than
        // at first use. RTLD_LOCAL keeps the module's symbols out of later look-ups.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : path);
            continue;
        }
        if (void* found = dlsym(handle, entry)) {
            return found;
        }
        reasons += (reasons.empty() ? "" : "; ") + path + " has no " + entry;
        // Only a handle without the entry is closed; the one that answered stays open.
        dlclose(handle);
    }
    // "not installed" only when no candidate existed on disk, so none was even tried.
    return unexpected(reasons.empty() ? std::string("not installed") : reasons);
}

} // namespace penwright::linux_platform
