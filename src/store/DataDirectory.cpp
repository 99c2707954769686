/*
 * Picks the program's data folder from an override variable, the XDG data home, the home folder or
 * a temporary folder, in that order. The variable reader and the temporary folder are parameters
 * so the choice can be tested, and the overload without arguments supplies this process's own.
 */
#include "store/DataDirectory.hpp"

#include "store/ProcessEnvironment.hpp"

namespace penwright {
namespace {

constexpr std::string_view folderName = "Penwright";

std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, std::string_view name) {
    auto value = environment(name);
    // An empty value is treated like an unset one, so PENWRIGHT_DATA_DIR set to nothing falls
    // through to the next choice.
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

std::filesystem::path systemTemporaryDirectory() {
    std::error_code error;
    auto directory = std::filesystem::temp_directory_path(error);
    // When the standard library cannot name a temporary directory, /tmp is used rather than
    // failing.
    return error ? std::filesystem::path("/tmp") : directory;
}

} // namespace

std::filesystem::path applicationDataDirectory(const EnvironmentLookup& environment,
                                               const std::filesystem::path& temporaryDirectory) {
    // Unlike the later choices, the override is taken even when it is a relative path.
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
    return applicationDataDirectory(processEnvironmentVariable, systemTemporaryDirectory());
}

} // namespace penwright
