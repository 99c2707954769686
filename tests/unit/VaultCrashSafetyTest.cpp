#include "StoreTestSupport.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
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

// Starts writer processes on request. They are forked from a small helper process made once,
// before the test's own allocations grow: forking the test process itself gets slower every
// round (under AddressSanitizer freed memory stays mapped in quarantine, and every fork copies
// the page tables of all of it).
class WriterSpawner {
public:
    explicit WriterSpawner(std::function<void()> writeForever) {
        int command[2];
        int reply[2];
        if (::pipe2(command, O_CLOEXEC) != 0 || ::pipe2(reply, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const pid_t parent = ::getpid();
        spawner_ = ::fork();
        if (spawner_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (spawner_ == 0) {
            dieWithParent(parent);
            ::close(command[1]);
            ::close(reply[0]);
            serve(command[0], reply[1], writeForever);
        }
        ::close(command[0]);
        ::close(reply[1]);
        command_ = command[1];
        reply_ = reply[0];
    }

    ~WriterSpawner() {
        if (writer_ > 0) {
            ::kill(writer_, SIGKILL);
        }
        ::close(command_);
        ::kill(spawner_, SIGKILL);
        ::waitpid(spawner_, nullptr, 0);
        ::close(reply_);
    }

    WriterSpawner(const WriterSpawner&) = delete;
    WriterSpawner& operator=(const WriterSpawner&) = delete;

    // Starts a writer; it runs until killed.
    void start() {
        const char go = 'g';
        if (::write(command_, &go, 1) != 1 || !readExactly(reply_, &writer_, sizeof writer_)) {
            throw std::runtime_error("the spawner is gone");
        }
    }

    // Kills the running writer and returns its wait status.
    int killWriter() {
        ::kill(writer_, SIGKILL);
        writer_ = -1;
        int status = 0;
        if (!readExactly(reply_, &status, sizeof status)) {
            throw std::runtime_error("the spawner is gone");
        }
        return status;
    }

private:
    static void dieWithParent(pid_t parent) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(1);
        }
    }

    static bool readExactly(int fd, void* target, std::size_t size) {
        auto* bytes = static_cast<char*>(target);
        while (size > 0) {
            const ssize_t count = ::read(fd, bytes, size);
            if (count <= 0) {
                return false;
            }
            bytes += count;
            size -= static_cast<std::size_t>(count);
        }
        return true;
    }

    // The spawner's loop; never returns into the test runner.
    [[noreturn]] static void serve(int command, int reply,
                                   const std::function<void()>& writeForever) {
        const pid_t self = ::getpid();
        char request = 0;
        while (::read(command, &request, 1) == 1) {
            const pid_t writer = ::fork();
            if (writer == 0) {
                dieWithParent(self);
                writeForever();
                ::_exit(3);
            }
            int status = 0;
            if (::write(reply, &writer, sizeof writer) != sizeof writer ||
                ::waitpid(writer, &status, 0) != writer ||
                ::write(reply, &status, sizeof status) != sizeof status) {
                break;
            }
        }
        ::_exit(0);
    }

    pid_t spawner_ = -1;
    pid_t writer_ = -1;
    int command_ = -1;
    int reply_ = -1;
};

TEST(VaultCrashSafety, AKilledSaveLeavesAVaultThatLoadsToASavedRecord) {
    TempDir dir(scratchBase());
    const auto file = dir / "Penwright.vault";
    const ManualClock clock;
    const auto provider = std::make_shared<FixedKeyProvider>(patternKey(32, 5));
    const SecureAppDataStore store(file, provider, clock);
    const AppData records[] = {recordWithEntries(30, 'a'), recordWithEntries(20, 'b')};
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
    // Each writer saves the two records in turn until it is killed.
    WriterSpawner spawner([&] {
        for (std::size_t i = 0;; ++i) {
            if (!store.save(records[i % 2])) {
                return;
            }
        }
    });
    int sawFirst = 0;
    int sawSecond = 0;
    for (int round = 0; round < 200; ++round) {
        spawner.start();
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        const int status = spawner.killWriter();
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
