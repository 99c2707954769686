#pragma once

#include "model/Expected.hpp"
#include "update/ProcessRunning.hpp"
#include "update/ReleaseVerification.hpp"
#include "update/UpdateConfiguration.hpp"
#include "update/UpdateState.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace penwright {

// The blocking steps of a check and an install, run on a worker. Each fails with the text shown
// after the check's or the install's prefix. Every file name comes from the update's version and
// build, and only when both are release names: a feed cannot name a path.
struct UpdateSteps {
    std::shared_ptr<ProcessRunning> processes;
    UpdateToolPaths tools;
    std::filesystem::path updateDirectory;
    std::uint64_t maximumFeedBytes = 0;
    std::uint64_t maximumDownloadBytes = 0;
    std::uint64_t maximumUnpackedBytes = 0;

    // A verified archive, kept for the next check of the same release.
    std::optional<std::filesystem::path> archivePath(const Update& update) const;
    // An archive being downloaded or not yet verified.
    std::optional<std::filesystem::path> partialArchivePath(const Update& update) const;
    std::optional<std::filesystem::path> stagingFolder(const Update& update) const;
    std::filesystem::path scriptPath() const { return updateDirectory / "install_update.sh"; }

    Expected<Update, std::string> fetchLatestUpdate(const std::string& feedURL) const;
    // Reuses an archive verified before; otherwise downloads one, not yet verified.
    Expected<std::filesystem::path, std::string> download(const Update& update) const;
    // Unpacks into a fresh staging folder, which nothing in the archive may leave.
    Expected<std::filesystem::path, std::string> extract(const std::filesystem::path& archive,
                                                         const Update& update) const;
    // Unpacks and verifies the downloaded release. A release that passes keeps its archive and
    // staging folder; one that fails any check leaves neither behind.
    Expected<Update, std::string> verifyDownload(const std::filesystem::path& archive,
                                                 const Update& update,
                                                 const ReleaseTrust& trust) const;
    // Copies the staged release beside the installed one with plain modes, verifies the copy,
    // then writes the install script and starts it without waiting.
    Expected<Done, std::string> startInstall(const Update& update, const RunningRelease& running,
                                             const ReleaseTrust& trust) const;
    // What earlier runs left: staging folders, partial archives, the script, and the release an
    // update replaced (the new one has started). Verified archives stay.
    void removeLeftovers(const RunningRelease& running) const;
};

// The first folder below `folder` whose name ends in ".app", in sorted depth-first order,
// skipping hidden entries and symbolic links.
std::optional<std::filesystem::path> findAppBundle(const std::filesystem::path& folder);

// Whether every symbolic link below `folder` points inside it.
bool linksStayInside(const std::filesystem::path& folder);

} // namespace penwright
