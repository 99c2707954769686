// The model's saves run on a worker: these tests decide when each job runs and when its answer
// reaches the loop.

#include "StoreTestSupport.hpp"
#include "app/AppModel.hpp"
#include "support/ManualWorker.hpp"
#include "support/SimAppModel.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

// The worker is a ManualWorker, so no save job runs until a test calls runNext, and no job's
// answer reaches the model until advance(0) runs the loop.
class AppModelVaultSavingTest : public testing::Test, protected test_support::SimAppModel {
protected:
    // Set in the constructor so the worker is in place before any test builds the model through
    // makeModel or onboardedModel.
    AppModelVaultSavingTest() { vaultWorker = worker; }

    // Runs jobs and their answers until nothing is left to write.
    void settle() {
        // advance(0) delivers a finished job's answer, which may queue one more write; runNext
        // then runs it and returns false once the queue is empty. The last advance(0) delivers the
        // last answer. Example: one queued write whose answer queues another goes advance, run,
        // advance, run, advance, then runNext is false and the final advance follows.
        do {
            advance(0);
        } while (worker->runNext());
        advance(0);
    }
    // Onboarded, started and saved, with the worker idle.
    AppModel& savedModel() {
        AppModel& m = onboardedModel();
        // Settling finishes the save made while onboarding, so each test starts with a vault on
        // disk and an empty queue.
        settle();
        return m;
    }
    static void setLimit(AppModel& m, std::int64_t limit) {
        m.updateSettings([limit](AppSettings& s) { s.historyLimit = limit; });
    }

    // Built from desktop.scheduler(); desktop belongs to the SimAppModel base, which is
    // constructed before this member.
    std::shared_ptr<test_support::ManualWorker> worker =
        std::make_shared<test_support::ManualWorker>(desktop.scheduler());
};

TEST_F(AppModelVaultSavingTest, ChangesDuringAWriteAreCoalescedIntoOneMoreWriteOfTheNewestData) {
    AppModel& m = savedModel();
    // Counts only the writes this test causes, not the one made while onboarding.
    const std::size_t before = worker->performed();

    setLimit(m, 100);
    EXPECT_TRUE(m.isSaving());
    // The disk still holds the value saved before this change, because the write waits in the
    // worker.
    EXPECT_EQ(savedData().settings.historyLimit, 500) << "nothing is written on the main loop";
    setLimit(m, 200);
    setLimit(m, 300);
    m.setPaused(true);
    // The changes to 200, to 300 and to paused arrive while the first write is still queued, so
    // none of them adds a job.
    EXPECT_EQ(worker->queued(), 1u) << "one write at a time";

    // Running the first job writes the snapshot taken when it was queued: a limit of 100, not yet
    // paused.
    ASSERT_TRUE(worker->runNext());
    EXPECT_EQ(savedData().settings.historyLimit, 100) << "the data as they were when it started";
    EXPECT_FALSE(savedData().settings.isPaused);
    // Delivering the first answer lets the model queue one write for everything changed meanwhile.
    advance(0);
    EXPECT_EQ(worker->queued(), 1u) << "the changes made meanwhile: one more write";

    settle();
    // There are two writes in all, not four: the three later changes share one write.
    EXPECT_EQ(worker->performed() - before, 2u);
    EXPECT_FALSE(m.isSaving());
    EXPECT_EQ(savedData().settings.historyLimit, 300);
    EXPECT_TRUE(savedData().settings.isPaused);
}

TEST_F(AppModelVaultSavingTest, AFailedWriteIsReportedOnTheLoopAndALaterWriteClearsIt) {
    AppModel& m = savedModel();
    const auto before = store_test::readBytes(vaultPath());

    setLimit(m, 100);
    {
        // The disk is full while the worker writes; the vault stays as it was.
        const store_test::FileSizeLimit full(16);
        // The 16-byte limit lasts only for this block, so only this job's write fails.
        ASSERT_TRUE(worker->runNext());
    }
    EXPECT_EQ(store_test::readBytes(vaultPath()), before);
    // Without advance(0) the failed answer is still waiting, so the model shows no error yet.
    EXPECT_FALSE(m.storeError()) << "told on the loop, not from the worker";
    advance(0);
    ASSERT_TRUE(m.storeError());
    EXPECT_EQ(m.storeError(), m.vaultError());
    EXPECT_FALSE(m.vaultKeyringLocked());
    // The write failed, but the vault was read, so writing stays allowed.
    EXPECT_TRUE(m.storeCanWrite()) << "a vault that was read may still be written";

    setLimit(m, 200);
    EXPECT_TRUE(m.storeError()) << "until the write has succeeded";
    settle();
    EXPECT_FALSE(m.storeError());
    EXPECT_FALSE(m.vaultError());
    EXPECT_EQ(savedData().settings.historyLimit, 200);
}

TEST_F(AppModelVaultSavingTest, ALoginItemFailureAfterAWriteStartedOutlivesThatWrite) {
    AppModel& m = savedModel();
    // Registering the login item fails with this text. The setting is still saved and the failure
    // appears as the store error.
    loginItems.registerFailure = "no autostart folder";
    m.updateSettings([](AppSettings& s) { s.launchAtLogin = true; });
    settle();
    EXPECT_EQ(m.storeError(), "Launch at login could not be changed: no autostart folder");
    EXPECT_TRUE(savedData().settings.launchAtLogin);

    loginItems.registerFailure.reset();
    setLimit(m, 100);
    settle();
    // This write is queued after the login-item failure, so its success clears that error.
    EXPECT_FALSE(m.storeError()) << "a write started after the failure clears it";
}

TEST_F(AppModelVaultSavingTest, QuittingWaitsForTheNewestDataAndLateAnswersChangeNothing) {
    AppModel& m = savedModel();
    setLimit(m, 100);
    setLimit(m, 200);
    // The queued job holds a limit of 100; the change to 200 waits for that job to finish.
    ASSERT_EQ(worker->queued(), 1u);

    // Stopping saves the newest data itself, so the disk holds 200 at once and the model is no
    // longer saving.
    m.stop();
    EXPECT_FALSE(m.isSaving());
    EXPECT_EQ(savedData().settings.historyLimit, 200);

    const auto written = store_test::readBytes(vaultPath());
    settle(); // the job quitting took over, and its answer
    // Running the job still queued, then delivering its answer, leaves the bytes stop wrote
    // unchanged.
    EXPECT_EQ(store_test::readBytes(vaultPath()), written);
}

TEST_F(AppModelVaultSavingTest, AModelGoneBeforeItsWriteRanHasWrittenItsNewestData) {
    AppModel& m = savedModel();
    setLimit(m, 100);
    setLimit(m, 200);
    // Destroying the model while its job waits in the worker still leaves 200 on disk.
    model.reset();
    EXPECT_EQ(savedData().settings.historyLimit, 200);
    settle(); // the worker still holds the job: running it and its answer touch nothing gone
    EXPECT_EQ(savedData().settings.historyLimit, 200);
}

TEST_F(AppModelVaultSavingTest, EraseDuringAWriteLeavesNoVault) {
    AppModel& m = savedModel();
    setLimit(m, 100);
    setLimit(m, 200);
    ASSERT_EQ(worker->queued(), 1u);

    // Erasing removes the vault at once and ends saving, even with a job still queued.
    m.eraseAllLocalData();
    EXPECT_FALSE(std::filesystem::exists(vaultPath()));
    EXPECT_FALSE(m.isSaving());
    EXPECT_FALSE(m.storeError());
    // Running that queued job afterwards must not create the vault again.
    settle();
    EXPECT_FALSE(std::filesystem::exists(vaultPath())) << "no late write brings it back";

    setLimit(m, 300);
    settle();
    EXPECT_EQ(savedData().settings.historyLimit, 300) << "the next change is saved again";
}

TEST_F(AppModelVaultSavingTest, ALockedKeyringIsToldAtOnceAndNothingGoesToTheWorker) {
    struct Locked final : EncryptionKeyProviding {
        // Every key request fails with the keychain's locked status.
        Expected<SecureBytes, SecureStoreError> keyData() override {
            return unexpected(SecureStoreError::keychain(SecureStoreError::lockedStatus));
        }
    };
    keyProvider = std::make_shared<Locked>();
    AppModel& m = makeModel();
    // The key request fails on the loop, so the error is known at once and no job reaches the
    // worker.
    setLimit(m, 100);
    EXPECT_TRUE(m.vaultKeyringLocked());
    EXPECT_EQ(worker->performed(), 0u);
    EXPECT_FALSE(m.isSaving());
}

} // namespace
} // namespace penwright
