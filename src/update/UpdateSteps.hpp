#pragma once

#include "model/Expected.hpp"
#include "update/ProcessRunning.hpp"
#include "update/UpdateConfiguration.hpp"
#include "update/UpdateState.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace penwright {

// The blocking steps of a check and an install, run on a worker. Each fails with the text shown
// after the check's or the install's prefix.
struct UpdateSteps {
    std::shared_ptr<ProcessRunning> processes;
    UpdateToolPaths tools;
    std::filesystem::path updateDirectory;
    std::uint64_t maximumFeedBytes = 0;
    std::uint64_t maximumDownloadBytes = 0;

    std::filesystem::path archivePath(const Update& update) const;
    std::filesystem::path stagingFolder(const Update& update) const;
    std::filesystem::path scriptPath() const { return updateDirectory / "install_update.sh"; }

    Expected<Update, std::string> fetchLatestUpdate(const std::string& feedURL) const;
    // Reuses an archive downloaded before.
    Expected<std::filesystem::path, std::string> download(const Update& update) const;
    // Unpacks into a fresh staging folder, which nothing in the archive may leave.
    Expected<std::filesystem::path, std::string> extract(const std::filesystem::path& archive,
                                                         const Update& update) const;
    // Writes the install script and starts it without waiting.
    Expected<Done, std::string> startInstall(const Update& update,
                                             const RunningRelease& running) const;
};

// The first folder below `folder` whose name ends in ".app", in sorted depth-first order,
// skipping hidden entries and symbolic links.
std::optional<std::filesystem::path> findAppBundle(const std::filesystem::path& folder);

// Whether every symbolic link below `folder` points inside it.
bool linksStayInside(const std::filesystem::path& folder);

} // namespace penwright
