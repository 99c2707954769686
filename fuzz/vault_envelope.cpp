// Loading the vault file from any bytes under a fixed key. The first input byte chooses the
// file: odd, the rest of the input sealed as the vault would be (so the decoder behind the
// envelope sees it); even, the rest as the raw file (a damaged or foreign envelope).
#include "FuzzInput.hpp"
#include "model/Clock.hpp"
#include "store/AesGcm.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace penwright;

namespace {

constexpr std::array<std::uint8_t, aesgcm::keySize> key = {
    0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
    0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};

// One file for the whole run, in a folder of its own, in memory where there is /dev/shm: on
// ext4 every rewrite of a truncated file is flushed to disk, which slows the run 20-fold.
const std::filesystem::path& vaultFile() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path parent = std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        std::string folder = parent / "penwright-fuzz-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            std::abort();
        }
        static const std::string removed = folder;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return std::filesystem::path(folder) / "Penwright.vault";
    }();
    return file;
}

void writeFile(std::span<const std::uint8_t> bytes) {
    std::ofstream out(vaultFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const bool sealed = (data[0] & 1) != 0;
    if (sealed) {
        const auto file = aesgcm::seal(key, rest, SecureAppDataStore::magic);
        fuzz::check(file.has_value(), "sealing succeeds");
        writeFile(*file);
    } else {
        writeFile(rest);
    }
    const ManualClock clock;
    const SecureAppDataStore store(vaultFile(), std::make_shared<FixedKeyProvider>(key), clock);
    const auto loaded = store.load();
    if (loaded) {
        fuzz::check(loaded->profiles.size() >= 2, "a loaded record has its required profiles");
    }
    return 0;
}
