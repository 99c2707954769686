#pragma once

#include "model/Instant.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace penwright {

// The updater's own settings, a key=value file beside the application's data: a feed URL the
// user set and the time of the last automatic check. Missing or unreadable counts as empty.
class UpdateSettingsFile {
public:
    static constexpr const char* feedURLKey = "PenwrightUpdateFeedURL";
    static constexpr const char* lastCheckKey = "PenwrightLastUpdateCheck";

    explicit UpdateSettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

    std::optional<std::string> value(const std::string& key) const;
    std::optional<Instant> lastCheck() const;
    // False when the file could not be written.
    bool setValue(const std::string& key, const std::string& value) const;
    bool setLastCheck(Instant time) const;

private:
    std::filesystem::path file_;
};

} // namespace penwright
