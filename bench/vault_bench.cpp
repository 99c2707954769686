// Vault save and load against the floor they cannot beat: the same bytes sealed with
// AES-256-GCM and written with the same durable replace (temporary, flush, rename, folder
// flush), or read back, opened and parsed into a plain document. The difference is the JSON
// work and the store's own checks. Each row times subject and anchor in the same rounds and
// shows both medians with their ratio.

#include "SampleAppData.hpp"
#include "app/VaultSaver.hpp"
#include "model/json/AppDataJson.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace penwright {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes benchKey(32, 0x5C);

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = std::filesystem::temp_directory_path() / "penwright-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// "PNWRGHT1" ‖ nonce ‖ ciphertext ‖ tag in one EVP pass.
Bytes rawSeal(const std::string& plaintext) {
    Bytes out(8 + 12 + plaintext.size() + 16);
    std::copy_n("PNWRGHT1", 8, out.begin());
    RAND_bytes(out.data() + 8, 12);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, benchKey.data(), out.data() + 8);
    EVP_EncryptUpdate(ctx, out.data() + 20, &length,
                      reinterpret_cast<const unsigned char*>(plaintext.data()),
                      static_cast<int>(plaintext.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + 20 + length, &length);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + out.size() - 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

Bytes rawOpen(const Bytes& file) {
    Bytes plaintext(file.size() - 36);
    Bytes tag(file.end() - 16, file.end());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, benchKey.data(), file.data() + 8);
    EVP_DecryptUpdate(ctx, plaintext.data(), &length, file.data() + 20,
                      static_cast<int>(plaintext.size()));
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    if (EVP_DecryptFinal_ex(ctx, plaintext.data() + length, &length) != 1) {
        throw std::runtime_error("raw open failed");
    }
    EVP_CIPHER_CTX_free(ctx);
    return plaintext;
}

void rawAtomicWrite(const std::filesystem::path& path, const Bytes& bytes) {
    const auto temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("raw write failed");
    }
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

Bytes rawRead(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Bytes bytes(std::filesystem::file_size(path));
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("raw read failed");
    }
    ::close(fd);
    return bytes;
}

struct Fixture {
    explicit Fixture(std::size_t entries)
        : data(bench::sampleAppData(entries)),
          store(dir.path() / "Penwright.vault", std::make_shared<FixedKeyProvider>(benchKey),
                clock) {}

    ScratchDir dir;
    ManualClock clock;
    AppData data;
    SecureAppDataStore store;
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// This thread's processor time: on a loaded machine the wall time is mostly waiting to run.
double threadCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall and processor time of one timed part.
class Stopwatch {
public:
    Stopwatch() : wall_(Clock::now()), cpu_(threadCpuMilliseconds()) {}
    double wallMs() const { return millisecondsSince(wall_); }
    double cpuMs() const { return threadCpuMilliseconds() - cpu_; }

private:
    Clock::time_point wall_;
    double cpu_;
};

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// Subject and anchor timed alternately in every round, so that both see the same load; the
// row shows both medians and their ratio.
// Processor times are shown too (the save's anchor is mostly waiting for the disk, which they
// leave out).
struct SideBySide {
    std::vector<double> subject;
    std::vector<double> anchor;
    std::vector<double> subjectCpu;
    std::vector<double> anchorCpu;

    // Returns the subject's wall time, for the iteration.
    double addSubject(const Stopwatch& watch) {
        subjectCpu.push_back(watch.cpuMs());
        subject.push_back(watch.wallMs());
        return subject.back();
    }
    void addAnchor(const Stopwatch& watch) {
        anchorCpu.push_back(watch.cpuMs());
        anchor.push_back(watch.wallMs());
    }
    void report(benchmark::State& state) const {
        const double s = median(subject);
        const double a = median(anchor);
        state.counters["subject_ms"] = s;
        state.counters["anchor_ms"] = a;
        state.counters["ratio"] = s / a;
        state.counters["cpu_ratio"] = median(subjectCpu) / median(anchorCpu);
    }
};

constexpr int rounds = 15;

// Subject: the store's save. Anchor: the same JSON bytes sealed and written durably.
void BM_VaultSaveVsSealAndWrite(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    const std::string payload = json::encodeAppData(fixture.data);
    const auto rawPath = fixture.dir.path() / "raw.vault";
    SideBySide times;
    for (auto _ : state) {
        const Stopwatch subject;
        if (!fixture.store.save(fixture.data)) {
            state.SkipWithError("save failed");
            return;
        }
        state.SetIterationTime(times.addSubject(subject) / 1000);
        const Stopwatch anchor;
        rawAtomicWrite(rawPath, rawSeal(payload));
        times.addAnchor(anchor);
    }
    times.report(state);
    state.counters["json_bytes"] = static_cast<double>(payload.size());
}

// Subject: the store's load into AppData. Anchor: the same file read, opened, and parsed into
// a plain RapidJSON document.
void BM_VaultLoadVsReadOpenParse(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    if (!fixture.store.save(fixture.data)) {
        state.SkipWithError("save failed");
        return;
    }
    const auto rawPath = fixture.dir.path() / "raw.vault";
    rawAtomicWrite(rawPath, rawSeal(json::encodeAppData(fixture.data)));
    SideBySide times;
    for (auto _ : state) {
        const Stopwatch subject;
        {
            auto loaded = fixture.store.load();
            if (!loaded) {
                state.SkipWithError("load failed");
                return;
            }
            benchmark::DoNotOptimize(loaded);
        }
        state.SetIterationTime(times.addSubject(subject) / 1000);
        const Stopwatch anchor;
        {
            const Bytes plaintext = rawOpen(rawRead(rawPath));
            rapidjson::Document document;
            document.Parse(reinterpret_cast<const char*>(plaintext.data()), plaintext.size());
            if (document.HasParseError()) {
                state.SkipWithError("anchor parse failed");
                return;
            }
            benchmark::DoNotOptimize(document);
        }
        times.addAnchor(anchor);
    }
    times.report(state);
}

// Keeps the saver's job until the bench runs it, outside the timed part.
class HeldWorker final : public BackgroundWorking {
public:
    void perform(std::function<std::function<void()>()> job) override { job_ = std::move(job); }
    std::function<void()> runJob() { return std::exchange(job_, nullptr)(); }

private:
    std::function<std::function<void()>()> job_;
};

// What one change costs the main loop now: the snapshot, the key and handing the write over
// (subject), then the write's answer; against the 16 ms of a frame and the whole save that
// used to run there (anchor).
void BM_PersistMainLoopBlock(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    auto worker = std::make_shared<HeldWorker>();
    int failures = 0;
    VaultSaver saver(fixture.store, worker,
                     {[&]() -> const AppData& { return fixture.data; },
                      [&](const VaultSaver::Result& saved) { failures += saved ? 0 : 1; }});
    SideBySide times;
    std::vector<double> answers;
    for (auto _ : state) {
        const Stopwatch subject;
        saver.requestSave();
        state.SetIterationTime(times.addSubject(subject) / 1000);
        auto answer = worker->runJob();
        const Stopwatch answering;
        answer();
        answers.push_back(answering.wallMs());
        const Stopwatch anchor;
        if (!fixture.store.save(fixture.data)) {
            ++failures;
        }
        times.addAnchor(anchor);
    }
    if (failures != 0) {
        state.SkipWithError("save failed");
        return;
    }
    times.report(state);
    state.counters["answer_ms"] = median(answers);
    state.counters["frame_ms"] = 16;
    state.counters["block_per_frame"] = median(times.subject) / 16;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(500)->Arg(5000)->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_VaultSaveVsSealAndWrite)->Apply(sizes);
BENCHMARK(BM_VaultLoadVsReadOpenParse)->Apply(sizes);
BENCHMARK(BM_PersistMainLoopBlock)->Apply(sizes);

} // namespace
} // namespace penwright
