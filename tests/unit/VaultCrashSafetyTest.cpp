#include "StoreTestSupport.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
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

// The writer's report of each completed save, read by the test to choose its kill moments.
class SaveReports {
public:
    SaveReports() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        read_ = ends[0];
        write_ = ends[1];
    }
    ~SaveReports() {
        ::close(read_);
        closeWriteEnd();
    }
    SaveReports(const SaveReports&) = delete;
    SaveReports& operator=(const SaveReports&) = delete;

    // In the writer.
    void report() const {
        const char saved = 's';
        if (::write(write_, &saved, 1) != 1) {
            ::_exit(4);
        }
    }
    // In the test, once the writers' side has its copy.
    void closeWriteEnd() {
        if (write_ >= 0) {
            ::close(write_);
            write_ = -1;
        }
    }
    // Waits for the next report; false when none came within the time.
    bool awaitOne(int timeoutMs) const {
        pollfd wanted{read_, POLLIN, 0};
        char saved = 0;
        return ::poll(&wanted, 1, timeoutMs) == 1 && ::read(read_, &saved, 1) == 1;
    }
    // Reports already written and not yet read; the writer is dead, so this is all of them.
    int drain() const {
        int count = 0;
        while (awaitOne(0)) {
            ++count;
        }
        return count;
    }

private:
    int read_ = -1;
    int write_ = -1;
};

TEST(VaultCrashSafety, AKilledSaveLeavesAVaultThatLoadsToASavedRecord) {
    TempDir dir(scratchBase());
    const auto file = dir / "Penwright.vault";
    const ManualClock clock;
    const auto provider = std::make_shared<FixedKeyProvider>(patternKey(32, 5));
    const SecureAppDataStore store(file, provider, clock);
    // Three records, so that a vault one save too old or too new is told apart from the right one.
    const AppData records[] = {recordWithEntries(30, 'a'), recordWithEntries(20, 'b'),
                               recordWithEntries(25, 'c')};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(store.save(records[i % 3]));
    }
    const auto save_us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count() /
                         5;

    SaveReports reports;
    // Each writer saves the records in turn, reporting every completed save, until it is killed.
    // It is a new process with a store of its own, which replaces whatever vault it finds (a
    // store keeps to the file it last saw, and the previous writer changed that).
    WriterSpawner spawner([&] {
        const SecureAppDataStore writer(file, provider, clock);
        for (std::size_t i = 0;; ++i) {
            if (!writer.save(records[i % 3])) {
                return;
            }
            reports.report();
        }
    });
    reports.closeWriteEnd();

    // The kill comes after a chosen number of completed saves, at a random moment of the next
    // one: which record must be there is decided by the count, not by the machine's speed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<long long> delay_us(0, save_us + 50);
    int killedBeforeRename = 0;
    int killedAfterRename = 0;
    for (int round = 0; round < 150; ++round) {
        const int wanted = 1 + round % 3;
        spawner.start();
        for (int seen = 0; seen < wanted; ++seen) {
            ASSERT_TRUE(reports.awaitOne(30000)) << "the writer stopped saving, round " << round;
        }
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        const int status = spawner.killWriter();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, round " << round;
        const int completed = wanted + reports.drain();

        const auto loaded = store.load();
        ASSERT_TRUE(loaded) << "round " << round << ": " << loaded.error().description();
        // The last reported save, or the one after it when the kill came between its rename
        // and its report; never an older state and never a mixture.
        const auto& lastReported = records[static_cast<std::size_t>(completed - 1) % 3];
        const auto& next = records[static_cast<std::size_t>(completed) % 3];
        if (*loaded == lastReported) {
            ++killedBeforeRename;
        } else if (*loaded == next) {
            ++killedAfterRename;
        } else {
            FAIL() << "round " << round << ": the vault holds neither of the last two saves";
        }
    }
    // Kills land inside saves, not only between them.
    EXPECT_GT(killedBeforeRename, 0);
    std::cout << "[          ] kills before the rename " << killedBeforeRename << ", after it "
              << killedAfterRename << '\n';
}

} // namespace
} // namespace penwright
