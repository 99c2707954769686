#include "app/XdgBaseDirectory.hpp"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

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

std::optional<std::string> processEnvironmentVariable(std::string_view name) {
    if (const char* value = std::getenv(std::string(name).c_str()); value != nullptr) {
        return std::string(value);
    }
    if (name == "HOME") {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr) {
            return std::string(found->pw_dir);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> xdgBaseDirectory(const EnvironmentLookup& environment,
                                                      std::string_view variable,
                                                      std::string_view homeRelativeFallback) {
    if (auto direct = absolute(environment, variable)) {
        return direct;
    }
    if (auto home = absolute(environment, "HOME")) {
        return *home / homeRelativeFallback;
    }
    return std::nullopt;
}

} // namespace penwright
