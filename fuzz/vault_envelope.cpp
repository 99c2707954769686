// Loading the vault file from any bytes under a fixed key. The first input byte chooses the
// file: odd, the rest of the input sealed as the vault would be (so the decoder behind the
// envelope sees it); even, the rest as the raw file (a damaged or foreign envelope). Its other
// bits choose where a sealed file is altered.
//
// Properties: bytes not sealed under the key never load; a sealed file with any byte altered,
// or cut short, never loads; what loads saves (unless a newer build wrote it, when it never
// saves) and loads back equal.
#include "FuzzInput.hpp"
#include "FuzzVault.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const ManualClock clock;
    if ((data[0] & 1) == 0) {
        fuzz::writeVaultFile(rest);
        fuzz::check(!fuzz::vaultStore(clock).load(), "unsealed bytes never load");
        return 0;
    }
    const auto file = aesgcm::seal(fuzz::vaultKey, rest, SecureAppDataStore::magic);
    fuzz::check(file.has_value(), "sealing succeeds");

    // Altered anywhere (signature, nonce, ciphertext or tag), or cut short, it never loads.
    const std::size_t at = (static_cast<std::size_t>(data[0] >> 1) * file->size()) / 128;
    std::vector<std::uint8_t> altered = *file;
    altered[at] ^= static_cast<std::uint8_t>(1u << (data[0] % 8));
    fuzz::writeVaultFile(altered);
    fuzz::check(!fuzz::vaultStore(clock).load(), "an altered vault never loads");
    fuzz::writeVaultFile(std::span(*file).first(at));
    fuzz::check(!fuzz::vaultStore(clock).load(), "a vault cut short never loads");

    fuzz::writeVaultFile(*file);
    const SecureAppDataStore store = fuzz::vaultStore(clock);
    const auto loaded = store.load();
    if (!loaded) {
        return 0;
    }
    fuzz::check(loaded->profiles.size() >= 2, "a loaded record has its required profiles");
    if (store.isReadOnly()) {
        fuzz::check(!store.save(*loaded), "a newer build's vault is never saved over");
        fuzz::check(fuzz::readVaultFile() == *file, "a refused save leaves the file");
        return 0;
    }
    const auto saved = store.save(*loaded);
    fuzz::check(saved.hasValue(), "what loads saves");
    const auto again = fuzz::vaultStore(clock).load();
    fuzz::check(again.hasValue(), "what was saved loads");
    fuzz::check(*again == *loaded, "what was saved loads back equal");
    return 0;
}
