#include "store/DataDirectory.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace penwright {
namespace {

constexpr std::string_view folderName = "Penwright";

std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, std::string_view name) {
    auto value = environment(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> processEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value != nullptr) {
        return std::string(value);
    }
    if (name == "HOME") {
        // A service started without HOME still has a home folder in the password database.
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

std::filesystem::path systemTemporaryDirectory() {
    std::error_code error;
    auto directory = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : directory;
}

} // namespace

std::filesystem::path applicationDataDirectory(const EnvironmentLookup& environment,
                                               const std::filesystem::path& temporaryDirectory) {
    if (auto overridden = nonEmpty(environment, "PENWRIGHT_DATA_DIR")) {
        return std::filesystem::path(*overridden);
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto dataHome = nonEmpty(environment, "XDG_DATA_HOME");
        dataHome && std::filesystem::path(*dataHome).is_absolute()) {
        return std::filesystem::path(*dataHome) / folderName;
    }
    if (auto home = nonEmpty(environment, "HOME");
        home && std::filesystem::path(*home).is_absolute()) {
        return std::filesystem::path(*home) / ".local" / "share" / folderName;
    }
    return temporaryDirectory / folderName;
}

std::filesystem::path applicationDataDirectory() {
    return applicationDataDirectory(processEnvironment, systemTemporaryDirectory());
}

} // namespace penwright
