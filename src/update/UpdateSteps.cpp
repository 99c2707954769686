/*
 * Performs the updater's blocking work: fetching the feed, downloading, unpacking and verifying
 * the archive, preparing and starting the install, and clearing what earlier runs left. Files in
 * the update folder are named through releasePath, which refuses a version or build that could
 * form a path. An archive is downloaded as .zip.part, and verifyDownload renames it to .zip only
 * once its bundle passes verifyRelease. removeLeftovers keeps only such .zip files. Transfers go
 * through curl and unpacking through unzip, both run by the process runner.
 */
#include "update/UpdateSteps.hpp"

#include "store/AtomicFile.hpp"
#include "store/FileError.hpp"
#include "update/InstallScript.hpp"
#include "update/InstalledRelease.hpp"
#include "update/ReleaseCopy.hpp"
#include "update/UpdateFeed.hpp"
#include "update/UpdateMessages.hpp"
#include "update/ZipEntries.hpp"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

namespace penwright {
namespace fs = std::filesystem;
namespace messages = update_messages;

namespace {

Unexpected<std::string> failure(const char* message) {
    return unexpected(std::string(message));
}

std::string folderError(const fs::path& folder, const std::error_code& error) {
    return FileError{"create the folder", folder, error.value()}.description();
}

// At least one character must lie between prefix and suffix: "Penwright-1.2-3.zip" counts,
// "Penwright-.zip" and "Penwright-1.2-3.zip.part" do not.
bool isVerifiedArchiveName(const std::string& name) {
    constexpr std::string_view prefix = "Penwright-";
    constexpr std::string_view suffix = ".zip";
    return name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// `folder`/"Penwright-<version>-<build><suffix>", only from parts that cannot name a path.
std::optional<fs::path> releasePath(const fs::path& folder, const Update& update,
                                    std::string_view suffix) {
    // Checked here as well as in the feed decoder, so no path is built from a version or build
    // holding a slash or "..". Example: version "1.2", build "34" and suffix ".zip" give
    // folder/"Penwright-1.2-34.zip".
    if (!isReleaseName(update.version) || !isReleaseName(update.build)) {
        return std::nullopt;
    }
    return folder / ("Penwright-" + update.version + "-" + update.build + std::string(suffix));
}

// The curl options of every request: no .curlrc (-q, which must come first), https only (plain
// http only to this computer), redirects to https only, time limits, and an abort when the
// transfer crawls. The size limit here stops a server that announces its length; the runner
// counts the bytes of those that do not.
std::vector<std::string> curlArguments(const std::string& url, std::uint64_t maximumBytes,
                                       int maximumSeconds) {
    // With --fail an HTTP error status becomes a nonzero exit, which every caller treats as
    // failure.
    return {"-q",
            "--fail",
            "--silent",
            "--show-error",
            "--location",
            "--max-redirs",
            "5",
            "--proto",
            isPlainHttpURL(url) ? "=http,https" : "=https",
            "--proto-redir",
            "=https",
            "--connect-timeout",
            "30",
            "--max-time",
            std::to_string(maximumSeconds),
            "--speed-limit",
            "1024",
            "--speed-time",
            "60",
            "--max-filesize",
            std::to_string(maximumBytes),
            url};
}

// Whole-transfer limits for --max-time, in seconds: two minutes for the feed, an hour for the
// archive.
constexpr int feedSeconds = 120;
constexpr int downloadSeconds = 3600;

bool isHidden(const fs::path& entry) {
    const std::string name = entry.filename().string();
    return !name.empty() && name.front() == '.';
}

// Errors are ignored, so a cleanup that fails never replaces the error being reported.
void removeQuietly(const std::optional<fs::path>& path) {
    if (path) {
        std::error_code ignored;
        fs::remove_all(*path, ignored);
    }
}

} // namespace

std::optional<fs::path> UpdateSteps::archivePath(const Update& update) const {
    return releasePath(updateDirectory, update, ".zip");
}

std::optional<fs::path> UpdateSteps::partialArchivePath(const Update& update) const {
    return releasePath(updateDirectory, update, ".zip.part");
}

std::optional<fs::path> UpdateSteps::stagingFolder(const Update& update) const {
    return releasePath(updateDirectory, update, "");
}

Expected<Update, std::string> UpdateSteps::fetchLatestUpdate(const std::string& feedURL) const {
    // Refused before curl starts, so no request is made to a URL the updater would not fetch.
    if (!isUpdateURL(feedURL)) {
        return failure(messages::feedFetch);
    }
    const auto output =
        processes->runLimited(tools.curl, curlArguments(feedURL, maximumFeedBytes, feedSeconds),
                              OutputLimit{maximumFeedBytes, {}});
    if (!output) {
        return unexpected(output.error());
    }
    // Reaching the byte limit fails the fetch instead of decoding a truncated feed, and a zero
    // exit with empty output fails too.
    if (output->exitCode != 0 || output->outputLimitReached || output->standardOutput.empty()) {
        return failure(messages::feedFetch);
    }
    return decodeUpdateFeed(output->standardOutput);
}

Expected<fs::path, std::string> UpdateSteps::download(const Update& update) const {
    const auto archive = archivePath(update);
    const auto partial = partialArchivePath(update);
    // Paths are formed before anything is written, so an update with an unusable version or build
    // writes nothing.
    if (!archive || !partial || !isUpdateURL(update.downloadURL)) {
        return failure(messages::download);
    }
    std::error_code error;
    fs::create_directories(updateDirectory, error);
    if (error) {
        return unexpected(folderError(updateDirectory, error));
    }
    // An archive already kept under its final name is reused without downloading; a symlink there
    // is not taken for one.
    if (fs::is_regular_file(fs::symlink_status(*archive, error))) {
        return *archive;
    }
    // Downloaded beside the archive and named as one only once verified, so that an
    // interrupted or refused download is never taken for a finished one.
    fs::remove_all(*partial, error);
    const auto output = processes->runLimited(
        tools.curl, curlArguments(update.downloadURL, maximumDownloadBytes, downloadSeconds),
        OutputLimit{maximumDownloadBytes, *partial});
    // symlink_status refuses a link at the partial path, and the size check turns an empty body
    // into a failure.
    const bool complete = output && output->exitCode == 0 && !output->outputLimitReached &&
                          fs::is_regular_file(fs::symlink_status(*partial, error));
    const std::uintmax_t size = complete ? fs::file_size(*partial, error) : 0;
    if (!complete || error || size == 0) {
        removeQuietly(partial);
        // A runner error keeps its own text; any other incomplete download gets the generic
        // message.
        return output ? failure(messages::download) : unexpected(output.error());
    }
    // The caller receives the partial path; only verifyDownload gives it the final archive name.
    return *partial;
}

Expected<fs::path, std::string> UpdateSteps::extract(const fs::path& archive,
                                                     const Update& update) const {
    const auto staging = stagingFolder(update);
    if (!staging) {
        return failure(messages::extraction);
    }
    std::error_code error;
    // The staging folder is emptied first, so only this archive's files are found in it; only the
    // creation's error is checked.
    fs::remove_all(*staging, error);
    fs::create_directories(*staging, error);
    if (error) {
        return unexpected(folderError(*staging, error));
    }
    // The central directory says what unpacking would write: too much is refused unopened.
    const auto entries = readZipEntries(archive);
    // Every entry must stay inside the folder, and the declared total must stay within
    // maximumUnpackedBytes, before unzip runs.
    if (!entries || !zipEntriesStayInside(*entries) ||
        totalUncompressedSize(*entries) > maximumUnpackedBytes) {
        return failure(messages::extraction);
    }
    const auto output =
        processes->run(tools.unzip, {"-qq", "-o", archive.string(), "-d", staging->string()}, true);
    if (!output) {
        return unexpected(output.error());
    }
    // Symbolic links created by unpacking are checked afterwards against the staging folder.
    if (output->exitCode != 0 || !linksStayInside(*staging)) {
        return failure(messages::extraction);
    }
    return *staging;
}

Expected<Update, std::string> UpdateSteps::verifyDownload(const fs::path& archive,
                                                          const Update& update,
                                                          const ReleaseTrust& trust) const {
    // Unpacks the archive, finds the first .app bundle and verifies it, yielding the first
    // failure's text.
    const auto verified = [&]() -> Expected<Done, std::string> {
        const auto staging = extract(archive, update);
        if (!staging) {
            return unexpected(staging.error());
        }
        const auto bundle = findAppBundle(*staging);
        if (!bundle) {
            return failure(messages::noBundle);
        }
        return verifyRelease(*bundle, update.version, trust);
    }();
    const auto kept = archivePath(update);
    std::error_code error;
    // A reused kept archive is already at its final name, so only a fresh partial download is
    // renamed.
    if (verified && kept && archive != *kept) {
        fs::rename(archive, *kept, error);
    }
    // Failure also removes a previously kept archive, so one that fails verification now is
    // downloaded again next time.
    if (!verified || !kept || error) {
        // Nothing unverified stays: neither the unpacked files nor the archive they came from.
        removeQuietly(stagingFolder(update));
        removeQuietly(partialArchivePath(update));
        removeQuietly(kept);
        // An unformable path or a failed rename reports the download message; a verification
        // failure keeps its own text.
        return verified ? failure(messages::download) : unexpected(verified.error());
    }
    return update;
}

Expected<Done, std::string> UpdateSteps::startInstall(const Update& update,
                                                      const RunningRelease& running,
                                                      const ReleaseTrust& trust) const {
    const auto staging = stagingFolder(update);
    // The staging folder left by verifyDownload is searched again in the same sorted order, so the
    // same bundle is found.
    const auto bundle = staging ? findAppBundle(*staging) : std::nullopt;
    if (!bundle) {
        return failure(messages::installBundle);
    }
    if (!running.bundlePath) {
        return failure(messages::installDestination);
    }
    // Put together beside the installed release, so that the switch is a rename.
    const fs::path incoming = incomingReleaseFolder(*running.bundlePath);
    const auto prepared = [&]() -> Expected<Done, std::string> {
        std::error_code error;
        // Any earlier incoming folder is removed first; a failed removal and a failed copy both
        // report the copy message.
        fs::remove_all(incoming, error);
        if (error || !copyReleaseWithPlainModes(*bundle, incoming)) {
            return failure(messages::installCopy);
        }
        // What will run is checked, not only what was unpacked.
        return verifyRelease(incoming, update.version, trust);
    }();
    // Each failure from here on removes the incoming folder, so a refused or half-prepared copy
    // never stays beside the installed one.
    if (!prepared) {
        removeQuietly(incoming);
        return unexpected(prepared.error());
    }
    const std::string script = installScriptText(incoming, *running.bundlePath, running.processId);
    const fs::path path = scriptPath();
    const auto written = writeFileAtomically(
        path, {reinterpret_cast<const std::uint8_t*>(script.data()), script.size()}, 0755);
    if (!written) {
        removeQuietly(incoming);
        return unexpected(written.error().description());
    }
    std::error_code error;
    fs::permissions(path, static_cast<fs::perms>(0755), error);
    if (error) {
        removeQuietly(incoming);
        return unexpected(FileError{"set the permissions of", path, error.value()}.description());
    }
    // Success here means the shell was started with the script; the switch itself happens in the
    // script.
    const auto started = processes->run(tools.shell, {path.string()}, false);
    if (!started) {
        removeQuietly(incoming);
        return unexpected(started.error());
    }
    return Done{};
}

void UpdateSteps::removeLeftovers(const RunningRelease& running) const {
    std::error_code error;
    std::vector<fs::path> leftovers;
    // Directory errors end the walk quietly, so a missing update folder means nothing is removed.
    for (fs::directory_iterator it(updateDirectory, error), end; !error && it != end;
         it.increment(error)) {
        // Only regular, non-link files named like a kept archive survive; staging folders, .part
        // files and anything else go. Removal waits until the walk ends, so the directory does not
        // change under the iterator.
        const bool keptArchive = isVerifiedArchiveName(it->path().filename().string()) &&
                                 it->is_regular_file(error) && !it->is_symlink(error);
        if (!keptArchive) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& leftover : leftovers) {
        removeQuietly(leftover);
    }
    if (running.bundlePath) {
        // The previous-release folder derived from the installed path is removed as well.
        removeQuietly(previousReleaseFolder(*running.bundlePath));
    }
}

std::optional<fs::path> findAppBundle(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!isHidden(it->path()) && it->is_directory(error) && !it->is_symlink(error)) {
            children.push_back(it->path());
        }
    }
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        if (child.extension() == ".app") {
            return child;
        }
        if (auto found = findAppBundle(child)) {
            return found;
        }
    }
    return std::nullopt;
}

bool linksStayInside(const fs::path& folder) {
    std::error_code error;
    // The root is made canonical so that it compares with the canonical link targets below.
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    const auto inside = [&root](const fs::path& path) {
        // A path is inside when its relative form is not empty and does not start with ".."; the
        // root itself gives "." and counts as inside.
        const fs::path relative = path.lexically_normal().lexically_relative(root);
        return !relative.empty() && *relative.begin() != "..";
    };
    fs::recursive_directory_iterator it(root, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_symlink(error)) {
            continue;
        }
        const fs::path target = fs::read_symlink(it->path(), error);
        // Absolute targets are refused outright. A relative one is judged against the link's own
        // folder: "../x" in root/a gives root/x, which is inside, while "../../x" leads out.
        if (error || target.is_absolute() || !inside(it->path().parent_path() / target)) {
            return false;
        }
        // A chain of links may still lead out: where the link really ends up must be inside too.
        const fs::path resolved = fs::weakly_canonical(it->path(), error);
        if (error || !inside(resolved)) {
            return false;
        }
    }
    // An error during the walk also fails, so a tree that could not be read fully does not pass.
    return !error;
}

} // namespace penwright
