#pragma once

#include "platform/linux/PosixProcessRunner.hpp"
#include "platform/sim/InlineWorker.hpp"
#include "platform/sim/VirtualScheduler.hpp"
#include "unit/StoreTestSupport.hpp"
#include "update/LoopbackServer.hpp"
#include "update/UpdateController.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace penwright {

// Failures show the state's text rather than its bytes.
inline void PrintTo(const UpdateState& state, std::ostream* out) {
    *out << state.description();
}

} // namespace penwright

namespace penwright::update_test {

// What a test release says about itself in Contents/Info.
struct ReleaseInfo {
    std::string version = "1.10";
    std::optional<std::string> identifier = "com.penwright.app";
};

// Writes a release folder "Penwright.app" below `root` (programs, a shared file, Contents/Info)
// and returns it. The new bin/penwright, when started, leaves a file "launched" beside bin/.
std::filesystem::path writeBundle(const std::filesystem::path& root, const ReleaseInfo& info);

// The real process runner, with every call kept. A child not waited for is waited for anyway,
// so that a test sees what the install script did once install() has answered.
class RecordingRunner final : public ProcessRunning {
public:
    struct Call {
        std::string path;
        std::vector<std::string> arguments;
        bool wait;
    };
    Expected<ProcessOutput, std::string>
    run(const std::string& path, const std::vector<std::string>& arguments, bool wait) override {
        calls.push_back({path, arguments, wait});
        return real.run(path, arguments, true);
    }
    Expected<ProcessOutput, std::string> runLimited(const std::string& path,
                                                    const std::vector<std::string>& arguments,
                                                    const OutputLimit& limit) override {
        calls.push_back({path, arguments, true});
        return real.runLimited(path, arguments, limit);
    }
    void cancel() override { real.cancel(); }
    std::vector<Call> calls;
    linux_platform::PosixProcessRunner real;
};

// An updater on virtual time against a loopback server, running as version 1.9 build 99 and
// trusting `releaseKey`. The feed is served at /feed.json, the archive at /Penwright.zip. Each
// updater made gets a runner of its own (a gone updater has ended its runner's children).
class UpdateHarness : public ::testing::Test {
public:
    UpdateController& make();
    // Runs the loop until the updater's work is done.
    void settle();

    void serveFeed(const std::string& version, const std::string& build,
                   const std::string& downloadURL);
    void serveFeed(const std::string& version, const std::string& build) {
        serveFeed(version, build, server.url("/Penwright.zip"));
    }
    // Builds, signs with `signer` and serves a release; `afterSigning` may change the signed
    // bundle before it is archived.
    void publish(const ReleaseInfo& info, const ReleaseKeyPair& signer,
                 const std::function<void(const std::filesystem::path&)>& afterSigning = {});
    void publish(const ReleaseInfo& info = {}) { publish(info, releaseKey); }

    std::filesystem::path updateDirectory() const { return dir / "Updates"; }

    store_test::TempDir dir;
    sim::VirtualScheduler scheduler;
    LoopbackServer server;
    ReleaseKeyPair releaseKey = ReleaseKeyPair::generate();
    std::optional<ReleasePublicKey> trustedKey = releaseKey.publicKey;
    std::map<std::string, std::string> environment{
        {"PenwrightUpdateFeedURL", server.url("/feed.json")}};
    RunningRelease running{"1.9", "99", "com.penwright.app", std::nullopt, 0};
    std::uint64_t maximumFeedBytes = 1 << 20;
    std::uint64_t maximumDownloadBytes = 1 << 20;
    std::uint64_t maximumUnpackedBytes = 1 << 20;
    std::shared_ptr<RecordingRunner> runner;
    int terminations = 0;
    std::vector<UpdateState> states;
    std::unique_ptr<UpdateController> controller;
};

} // namespace penwright::update_test
