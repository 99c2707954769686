/*
 * Resolves an XDG base directory from an environment lookup. The helper absolute filters both the
 * named variable and HOME in the same way, so a relative HOME is rejected just as a relative XDG
 * value is.
 */
#include "app/XdgBaseDirectory.hpp"

namespace penwright {
namespace {

std::optional<std::filesystem::path> absolute(const EnvironmentLookup& environment,
                                              std::string_view name) {
    auto value = environment(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path path(*value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

} // namespace

std::optional<std::filesystem::path> xdgBaseDirectory(const EnvironmentLookup& environment,
                                                      std::string_view variable,
                                                      std::string_view homeRelativeFallback) {
    if (auto direct = absolute(environment, variable)) {
        return direct;
    }
    if (auto home = absolute(environment, "HOME")) {
        // For example, HOME=/home/u with fallback ".config" yields /home/u/.config.
        return *home / homeRelativeFallback;
    }
    return std::nullopt;
}

} // namespace penwright
