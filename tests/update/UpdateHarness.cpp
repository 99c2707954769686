/*
 * Builds the fixtures the update tests share: a release folder on disk, a controller on a virtual
 * scheduler with a recording process runner, and a feed and signed archive served by the loopback
 * server. A test calls publish and serveFeed to put a release on the server, then make for a
 * controller, then settle to drain the scheduled work. make reads the harness fields when it is
 * called, so a test sets running, the limits or the key before calling it.
 */
#include "update/UpdateHarness.hpp"

#include "update/BundleSignature.hpp"
#include "update/ZipWriter.hpp"

#include <fstream>

namespace penwright::update_test {
namespace fs = std::filesystem;

namespace {

// Parent folders are made first. The mode is set explicitly afterwards, so the result does not
// depend on the process umask.
void writeFile(const fs::path& path, const std::string& content, fs::perms mode) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, mode);
}

} // namespace

fs::path writeBundle(const fs::path& root, const ReleaseInfo& info) {
    const fs::path bundle = root / "Penwright.app";
    const auto executable = static_cast<fs::perms>(0755);
    const auto plain = static_cast<fs::perms>(0644);
    // The launcher script writes its own $0 into "launched", one folder above bin, so a test can
    // tell which copy was started and from which path.
    writeFile(bundle / "bin/penwright",
              "#!/bin/sh\necho \"$0\" > \"$(dirname \"$0\")/../launched\"\n", executable);
    writeFile(bundle / "bin/penwright-cli", "#!/bin/sh\nexit 0\n", executable);
    writeFile(bundle / "share/penwright/release.txt", "release " + info.version + "\n", plain);
    std::string infoText = "CFBundleShortVersionString=" + info.version + "\nCFBundleVersion=5\n";
    // A release with no identifier has no CFBundleIdentifier line at all, rather than an empty
    // one.
    if (info.identifier) {
        infoText += "CFBundleIdentifier=" + *info.identifier + "\n";
    }
    writeFile(bundle / "Contents/Info", infoText, plain);
    return bundle;
}

UpdateController& UpdateHarness::make() {
    UpdateConfiguration configuration;
    configuration.running = running;
    configuration.updateDirectory = updateDirectory();
    configuration.settingsFile = dir / "updates.conf";
    configuration.releaseKey = trustedKey;
    configuration.maximumFeedBytes = maximumFeedBytes;
    configuration.maximumDownloadBytes = maximumDownloadBytes;
    configuration.maximumUnpackedBytes = maximumUnpackedBytes;
    // The harness map is looked up on each call, so a test may still change environment after
    // make. A name not in the map gives nullopt.
    configuration.environment = [this](std::string_view name) -> std::optional<std::string> {
        const auto found = environment.find(std::string(name));
        return found == environment.end() ? std::nullopt
                                          : std::optional<std::string>(found->second);
    };
    // Each controller gets a new runner, so calls only ever holds what the newest updater ran.
    runner = std::make_shared<RecordingRunner>();
    controller = std::make_unique<UpdateController>(
        scheduler, UpdateSetup{{std::make_shared<sim::InlineWorker>(scheduler), runner,
                                [this] { ++terminations; }},
                               configuration});
    // Every change notification appends the state at that moment, so states keeps the whole
    // sequence in order.
    controller->onChange = [this] { states.push_back(controller->state()); };
    return *controller;
}

void UpdateHarness::settle() {
    // Each round may schedule more work. The cap of 100 rounds makes an updater that keeps
    // rescheduling fail the assertion below instead of hanging the test.
    for (int round = 0; round < 100 && scheduler.pendingCount() > 0; ++round) {
        scheduler.runDue();
    }
    ASSERT_EQ(scheduler.pendingCount(), 0u) << "the updater kept scheduling work";
}

void UpdateHarness::serveFeed(const std::string& version, const std::string& build,
                              const std::string& downloadURL) {
    server.serve("/feed.json", "{\"version\": \"" + version + "\", \"build\": \"" + build +
                                   "\", \"downloadURL\": \"" + downloadURL + "\"}");
}

void UpdateHarness::publish(const ReleaseInfo& info, const ReleaseKeyPair& signer,
                            const std::function<void(const fs::path&)>& afterSigning) {
    // The counter is static, so it is shared by every test in the process and each publish gets a
    // fresh folder: release-1, release-2, and so on.
    static int releases = 0;
    const fs::path root = dir / ("release-" + std::to_string(++releases));
    const fs::path bundle = writeBundle(root, info);
    // Signing comes before afterSigning, so a test's changes land in a bundle whose signature was
    // made without them.
    ASSERT_TRUE(signBundle(bundle, signer));
    if (afterSigning) {
        afterSigning(bundle);
    }
    ZipWriter zip;
    // The whole root is archived, so the archive's top entry is Penwright.app.
    zip.addFolder(root, "");
    server.serve("/Penwright.zip", zip.bytes());
}

} // namespace penwright::update_test
