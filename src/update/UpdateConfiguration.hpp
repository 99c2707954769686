#pragma once

#include "store/DataDirectory.hpp"
#include "update/BackgroundWorking.hpp"
#include "update/ProcessRunning.hpp"
#include "update/ReleaseKeys.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace penwright {

// The copy of Penwright that is running.
struct RunningRelease {
    std::string version = "0";
    std::string build = "0";
    std::string bundleIdentifier = "com.penwright.app";
    // The release folder ("….app") the program runs from; absent for a copy not installed from
    // a release, which is never replaced.
    std::optional<std::filesystem::path> bundlePath;
    long processId = 0;
};

struct UpdateToolPaths {
    std::string curl = "/usr/bin/curl";
    std::string unzip = "/usr/bin/unzip";
    std::string shell = "/bin/sh";
};

struct UpdateConfiguration {
    RunningRelease running;
    // Downloads, staging folders and the install script.
    std::filesystem::path updateDirectory;
    // The updater's settings file: a feed URL the user set, and the time of the last check.
    std::filesystem::path settingsFile;
    std::optional<std::string> builtInFeedURL;
    // The key releases must be signed with; without one the updater never touches the network.
    std::optional<ReleasePublicKey> releaseKey;
    EnvironmentLookup environment;
    std::uint64_t maximumFeedBytes = 1 << 20;
    std::uint64_t maximumDownloadBytes = std::uint64_t{1} << 30;
    // What an archive's files may take once unpacked, as its central directory declares it.
    std::uint64_t maximumUnpackedBytes = std::uint64_t{4} << 30;
    // A notarization-like assessment of a downloaded bundle; Linux has none.
    std::function<bool(const std::filesystem::path& bundle)> notarizationCheck;
    UpdateToolPaths tools;
};

// What the updater runs on. Without a worker and a process runner it never checks.
struct UpdatePlatform {
    std::shared_ptr<BackgroundWorking> worker;
    std::shared_ptr<ProcessRunning> processes;
    // Ends the application the normal way (its state is saved on the way out).
    std::function<void()> terminate;
};

struct UpdateSetup {
    UpdatePlatform platform;
    UpdateConfiguration configuration;
};

} // namespace penwright
