#include "update/UpdateSteps.hpp"

#include "store/AtomicFile.hpp"
#include "store/FileError.hpp"
#include "update/InstallScript.hpp"
#include "update/UpdateFeed.hpp"
#include "update/UpdateMessages.hpp"
#include "update/ZipEntries.hpp"

#include <algorithm>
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

// The common curl options: only http and https, also after redirects, and a size limit for
// servers that announce the length.
std::vector<std::string> curlArguments(std::uint64_t maximumBytes) {
    return {"-L",
            "--fail",
            "--silent",
            "--show-error",
            "--proto",
            "=http,https",
            "--proto-redir",
            "=http,https",
            "--max-filesize",
            std::to_string(maximumBytes)};
}

bool isHidden(const fs::path& entry) {
    const std::string name = entry.filename().string();
    return !name.empty() && name.front() == '.';
}

} // namespace

fs::path UpdateSteps::archivePath(const Update& update) const {
    return updateDirectory / ("Penwright-" + update.id + ".zip");
}

fs::path UpdateSteps::stagingFolder(const Update& update) const {
    return updateDirectory / ("Penwright-" + update.id);
}

Expected<Update, std::string> UpdateSteps::fetchLatestUpdate(const std::string& feedURL) const {
    auto arguments = curlArguments(maximumFeedBytes);
    arguments.push_back(feedURL);
    const auto output = processes->run(tools.curl, arguments, true);
    if (!output) {
        return unexpected(output.error());
    }
    if (output->exitCode != 0 || output->standardOutput.empty() ||
        output->standardOutput.size() > maximumFeedBytes) {
        return failure(messages::feedFetch);
    }
    return decodeUpdateFeed(output->standardOutput);
}

Expected<fs::path, std::string> UpdateSteps::download(const Update& update) const {
    std::error_code error;
    fs::create_directories(updateDirectory, error);
    if (error) {
        return unexpected(folderError(updateDirectory, error));
    }
    const fs::path archive = archivePath(update);
    if (fs::exists(archive, error)) {
        return archive;
    }
    // Downloaded beside the archive and renamed once complete, so that an interrupted or
    // refused download is never taken for a finished one.
    fs::path partial = archive;
    partial += ".part";
    fs::remove(partial, error);
    auto arguments = curlArguments(maximumDownloadBytes);
    arguments.insert(arguments.end(), {"-o", partial.string(), update.downloadURL});
    const auto output = processes->run(tools.curl, arguments, true);
    if (!output) {
        return unexpected(output.error());
    }
    const bool complete = output->exitCode == 0 && fs::is_regular_file(partial, error);
    const std::uintmax_t size = complete ? fs::file_size(partial, error) : 0;
    if (!complete || error || size == 0 || size > maximumDownloadBytes) {
        fs::remove(partial, error);
        return failure(messages::download);
    }
    fs::rename(partial, archive, error);
    if (error) {
        fs::remove(partial, error);
        return failure(messages::download);
    }
    return archive;
}

Expected<fs::path, std::string> UpdateSteps::extract(const fs::path& archive,
                                                     const Update& update) const {
    const fs::path staging = stagingFolder(update);
    std::error_code error;
    fs::remove_all(staging, error);
    fs::create_directories(staging, error);
    if (error) {
        return unexpected(folderError(staging, error));
    }
    const auto entries = readZipEntries(archive);
    if (!entries || !zipEntriesStayInside(*entries)) {
        return failure(messages::extraction);
    }
    const auto output =
        processes->run(tools.unzip, {"-qq", "-o", archive.string(), "-d", staging.string()}, true);
    if (!output) {
        return unexpected(output.error());
    }
    if (output->exitCode != 0 || !linksStayInside(staging)) {
        fs::remove_all(staging, error);
        return failure(messages::extraction);
    }
    return staging;
}

Expected<Done, std::string> UpdateSteps::startInstall(const Update& update,
                                                      const RunningRelease& running) const {
    const auto bundle = findAppBundle(stagingFolder(update));
    if (!bundle) {
        return failure(messages::installBundle);
    }
    if (!running.bundlePath) {
        return failure(messages::installDestination);
    }
    const std::string script = installScriptText(*bundle, *running.bundlePath, running.processId);
    const fs::path path = scriptPath();
    const auto written = writeFileAtomically(
        path, {reinterpret_cast<const std::uint8_t*>(script.data()), script.size()}, 0755);
    if (!written) {
        return unexpected(written.error().description());
    }
    std::error_code error;
    fs::permissions(path, static_cast<fs::perms>(0755), error);
    if (error) {
        return unexpected(FileError{"set the permissions of", path, error.value()}.description());
    }
    const auto started = processes->run(tools.shell, {path.string()}, false);
    if (!started) {
        return unexpected(started.error());
    }
    return Done{};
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
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    const auto inside = [&root](const fs::path& path) {
        const fs::path relative = path.lexically_normal().lexically_relative(root);
        return !relative.empty() && *relative.begin() != "..";
    };
    fs::recursive_directory_iterator it(root, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_symlink(error)) {
            continue;
        }
        const fs::path target = fs::read_symlink(it->path(), error);
        if (error || target.is_absolute() || !inside(it->path().parent_path() / target)) {
            return false;
        }
        // A chain of links may still lead out: where the link really ends up must be inside too.
        const fs::path resolved = fs::weakly_canonical(it->path(), error);
        if (error || !inside(resolved)) {
            return false;
        }
    }
    return !error;
}

} // namespace penwright
