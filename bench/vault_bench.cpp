// Vault save and load against the floor they cannot beat: the same bytes sealed with
// AES-256-GCM and written with the same durable replace (temporary, flush, rename, folder
// flush), or read back and opened. The difference is the JSON work and the store's own checks.

#include "SampleAppData.hpp"
#include "model/json/AppDataJson.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <unistd.h>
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

void BM_VaultSave(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!fixture.store.save(fixture.data)) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(json::encodeAppData(fixture.data).size()));
}

void BM_RawSealAndAtomicWrite(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    const std::string payload = json::encodeAppData(fixture.data);
    const auto path = fixture.dir.path() / "raw.vault";
    for (auto _ : state) {
        rawAtomicWrite(path, rawSeal(payload));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(payload.size()));
}

void BM_VaultLoad(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    if (!fixture.store.save(fixture.data)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        auto loaded = fixture.store.load();
        if (!loaded) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_RawReadAndOpen(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    const auto path = fixture.dir.path() / "raw.vault";
    rawAtomicWrite(path, rawSeal(json::encodeAppData(fixture.data)));
    for (auto _ : state) {
        auto plaintext = rawOpen(rawRead(path));
        benchmark::DoNotOptimize(plaintext);
    }
}

BENCHMARK(BM_VaultSave)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSealAndAtomicWrite)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_VaultLoad)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawReadAndOpen)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace penwright
