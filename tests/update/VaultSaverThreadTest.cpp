// The vault saver with the program's own worker thread and main loop: writes run off the loop,
// coalesce, and end with the newest data on disk, also when quitting takes a write over.

#include "app/VaultSaver.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/WorkerThread.hpp"
#include "store/FixedKeyProvider.hpp"
#include "unit/StoreTestSupport.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace penwright {
namespace {

// Uses a vault file in a temporary folder under a fixed pattern key, and a saver on a real worker
// thread and glib loop. The counters record how often each callback ran, and on which thread.
class VaultSaverThreadTest : public testing::Test {
protected:
    AppData savedData() const {
        // The data is read back from disk to see what actually landed. A failed load is recorded
        // as a test failure, and empty default data is returned.
        auto loaded = store.load();
        EXPECT_TRUE(loaded);
        return loaded ? loaded.value() : AppData{};
    }

    store_test::TempDir dir;
    ManualClock clock;
    SecureAppDataStore store{dir / "Penwright.vault",
                             std::make_shared<FixedKeyProvider>(store_test::patternKey(32, 9)),
                             clock};
    linux_platform::GlibScheduler scheduler;
    std::shared_ptr<linux_platform::WorkerThread> worker =
        std::make_shared<linux_platform::WorkerThread>(scheduler);
    AppData data = AppData::makeNew(Instant{700000000});
    // The fixture is built on the test's thread, which is also the thread that runs the loop.
    const std::thread::id loop = std::this_thread::get_id();
    int dataOffLoop = 0;
    int succeeded = 0;
    int failed = 0;
    int finishedOffLoop = 0;
    VaultSaver saver{store,
                     worker,
                     {[this]() -> const AppData& {
                          // Counts data reads made off the loop thread. The tests expect none, so
                          // the saver takes the data on the loop.
                          dataOffLoop += std::this_thread::get_id() == loop ? 0 : 1;
                          return data;
                      },
                      [this](const VaultSaver::Result& saved) {
                          finishedOffLoop += std::this_thread::get_id() == loop ? 0 : 1;
                          (saved ? succeeded : failed) += 1;
                      }}};
};

TEST_F(VaultSaverThreadTest, ChangesWhileWritingEndWithTheNewestDataOnDisk) {
    // All 30 requests come before the loop runs. The first starts a write, and the rest coalesce
    // into one pending save.
    for (std::int64_t limit = 1; limit <= 30; ++limit) {
        data.settings.historyLimit = limit;
        saver.requestSave();
    }
    ASSERT_TRUE(
        scheduler.runUntil([&] { return !saver.isWriting() && !saver.hasPendingSave(); }, 60));
    EXPECT_EQ(savedData().settings.historyLimit, 30);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(succeeded, 2) << "the first write, then one for every change made meanwhile";
    EXPECT_EQ(dataOffLoop, 0);
    EXPECT_EQ(finishedOffLoop, 0);
}

TEST_F(VaultSaverThreadTest, FlushWaitsForTheWriteInProgressAndWritesThePendingOne) {
    data.settings.historyLimit = 100;
    saver.requestSave();
    data.settings.historyLimit = 200;
    saver.requestSave();
    // flush blocks without running the loop. It waits for the write in progress, then writes the
    // pending one itself.
    saver.flush();
    EXPECT_FALSE(saver.isWriting());
    EXPECT_FALSE(saver.hasPendingSave());
    EXPECT_EQ(savedData().settings.historyLimit, 200);
    EXPECT_EQ(succeeded, 2);
    // The worker's answer for the write flush took over changes nothing.
    data.settings.historyLimit = 300;
    saver.requestSave();
    // Running the loop here also delivers the late answer for the write that flush took over.
    // succeeded reaching only 3 shows that answer is not counted again.
    ASSERT_TRUE(scheduler.runUntil([&] { return !saver.isWriting(); }, 60));
    EXPECT_EQ(succeeded, 3);
    EXPECT_EQ(savedData().settings.historyLimit, 300);
}

} // namespace
} // namespace penwright
