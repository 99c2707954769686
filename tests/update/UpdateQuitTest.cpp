#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/PosixProcessRunner.hpp"
#include "platform/linux/WorkerThread.hpp"
#include "unit/StoreTestSupport.hpp"
#include "update/LoopbackServer.hpp"
#include "update/UpdateController.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace penwright::update_test {
namespace {

using linux_platform::GlibScheduler;
using linux_platform::PosixProcessRunner;
using linux_platform::WorkerThread;

// An updater as the application runs it: a worker thread and real child processes, against a
// server that takes the request for `stalledPath` and then answers nothing.
class UpdateQuit : public ::testing::TestWithParam<const char*> {
public:
    void SetUp() override {
        const std::string stalledPath = GetParam();
        server.serve("/feed.json", R"({"version": "1.10", "build": "5", "downloadURL": ")" +
                                       server.url("/Penwright.zip") + "\"}");
        server.stall(stalledPath);
        UpdateConfiguration configuration;
        configuration.updateDirectory = dir / "Updates";
        configuration.settingsFile = dir / "updates.conf";
        configuration.running = RunningRelease{"1.9", "99", "com.penwright.app", std::nullopt, 0};
        configuration.releaseKey = ReleasePublicKey{};
        configuration.environment = [this](std::string_view name) -> std::optional<std::string> {
            if (name == "PenwrightUpdateFeedURL") {
                return server.url("/feed.json");
            }
            return std::nullopt;
        };
        worker = std::make_shared<WorkerThread>(scheduler);
        controller = std::make_unique<UpdateController>(
            scheduler,
            UpdateSetup{{worker, std::make_shared<PosixProcessRunner>(), [] {}}, configuration});
        controller->checkForUpdatesNow();
        // The request arrives on the server's thread, which wakes no loop: polled.
        const auto asked = [&] { return server.requests(stalledPath) == 1; };
        for (int round = 0; round < 6000 && !asked(); ++round) {
            scheduler.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(asked()) << "the updater never asked for " << stalledPath;
    }

    store_test::TempDir dir;
    GlibScheduler scheduler;
    LoopbackServer server;
    std::shared_ptr<WorkerThread> worker;
    std::unique_ptr<UpdateController> controller;
};

TEST_P(UpdateQuit, QuittingEndsAStalledTransferInsteadOfWaitingForIt) {
    // What quitting does: the model (and its updater) goes, then the worker, which waits for
    // the job in progress.
    std::mutex mutex;
    std::condition_variable finished;
    bool returned = false;
    std::thread quitting([&] {
        controller.reset();
        worker.reset();
        std::lock_guard lock(mutex);
        returned = true;
        finished.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        // A bound only so that a broken build fails instead of hanging: generous, yet below the
        // minute after which curl would give up on the stalled server by itself.
        if (!finished.wait_for(lock, std::chrono::seconds(30), [&] { return returned; })) {
            ADD_FAILURE() << "quitting waited for the stalled server";
        }
    }
    server.endStalls(); // lets a waiting transfer end, so that the thread can be joined
    quitting.join();
}

INSTANTIATE_TEST_SUITE_P(WhileFetching, UpdateQuit,
                         ::testing::Values("/feed.json", "/Penwright.zip"), [](const auto& param) {
                             return std::string(param.param) == "/feed.json" ? "TheFeed"
                                                                             : "TheDownload";
                         });

} // namespace
} // namespace penwright::update_test
