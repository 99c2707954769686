#pragma once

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
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

// A vault file under a fixed key, for the targets that load and save through the real store.
namespace penwright::fuzz {

inline constexpr std::array<std::uint8_t, aesgcm::keySize> vaultKey = {
    0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
    0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};

// One file for the whole run, in a folder of its own, in memory where there is /dev/shm: on
// ext4 every rewrite of a truncated file is flushed to disk, which slows the run 20-fold.
inline const std::filesystem::path& vaultFile() {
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

inline void writeVaultFile(std::span<const std::uint8_t> bytes) {
    std::ofstream out(vaultFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readVaultFile() {
    std::ifstream in(vaultFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store on the run's file under the fixed key; each is new, as after a start.
inline SecureAppDataStore vaultStore(const Clock& clock) {
    return SecureAppDataStore(vaultFile(), std::make_shared<FixedKeyProvider>(vaultKey), clock);
}

// Saving `data` and loading it back gives it again, equal in every field.
inline void checkSavesAndLoadsBack(const AppData& data, const Clock& clock) {
    std::filesystem::remove(vaultFile());
    const auto saved = vaultStore(clock).save(data);
    check(saved.hasValue(), "a record saves");
    const auto loaded = vaultStore(clock).load();
    check(loaded.hasValue(), "a saved record loads");
    check(*loaded == data, "a saved record loads back equal");
}

} // namespace penwright::fuzz
