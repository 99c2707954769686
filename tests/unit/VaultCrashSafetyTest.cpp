#include "StoreTestSupport.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace penwright {
namespace {

using namespace store_test;

// Two records of some tens of kilobytes, so that a save takes long enough to be interrupted
// in every phase: encoding, sealing, writing, flushing, renaming.
AppData recordWithEntries(std::size_t count, char fill) {
    AppData data = AppData::makeNew(Instant{700000000.0});
    for (std::size_t i = 0; i < count; ++i) {
        ClipboardEntry entry;
        entry.id = Uuid::random();
        entry.originalText = std::string(1000, fill) + std::to_string(i);
        entry.createdAt = Instant{700000000.0 + static_cast<double>(i)};
        data.clipboard.push_back(std::move(entry));
    }
    return data;
}

// Memory-backed when available: a SIGKILL tests the order of the steps, not the disk, and a
// flush that takes tens of milliseconds on a busy disk would only slow the test down.
std::filesystem::path scratchBase() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

TEST(VaultCrashSafety, AKilledSaveLeavesAVaultThatLoadsToASavedRecord) {
    TempDir dir(scratchBase());
    const auto file = dir / "Penwright.vault";
    const ManualClock clock;
    const auto provider = std::make_shared<FixedKeyProvider>(patternKey(32, 5));
    const SecureAppDataStore store(file, provider, clock);
    const AppData records[] = {recordWithEntries(60, 'a'), recordWithEntries(40, 'b')};
    // Kill moments spread over about three saves, whatever the build's speed.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(store.save(records[i % 2]));
    }
    ASSERT_TRUE(store.save(records[0]));
    const auto save_us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count() /
                         5;

    std::mt19937 random(20240611);
    std::uniform_int_distribution<long long> delay_us(0, 3 * save_us + 200);
    int sawFirst = 0;
    int sawSecond = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Save the two records in turn until killed; never return into the test runner.
            for (std::size_t i = 0;; ++i) {
                if (!store.save(records[i % 2])) {
                    ::_exit(3);
                }
            }
        }
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, round " << round;

        const auto loaded = store.load();
        ASSERT_TRUE(loaded) << "round " << round << ": " << loaded.error().description();
        if (*loaded == records[0]) {
            ++sawFirst;
        } else if (*loaded == records[1]) {
            ++sawSecond;
        } else {
            FAIL() << "round " << round << ": the vault holds neither saved record";
        }
    }
    // Both outcomes occur, so the kills really landed at different points of the loop.
    EXPECT_GT(sawFirst, 0);
    EXPECT_GT(sawSecond, 0);
}

} // namespace
} // namespace penwright
