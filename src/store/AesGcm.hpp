#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// AES-256-GCM with a 12-byte nonce, a 16-byte tag and no associated data. The sealed form is
// nonce ‖ ciphertext ‖ tag.
namespace penwright::aesgcm {

inline constexpr std::size_t keySize = 32;
inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;
inline constexpr std::size_t overhead = nonceSize + tagSize;

// Returns `prefix` followed by the sealed form of `plaintext` under a fresh random nonce, so
// that a file header costs no extra copy. Absent when the random source or the cipher fails.
std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> plaintext,
                                              std::span<const std::uint8_t> prefix = {});

// Seals in place: `buffer` holds nonceSize bytes of room, the plaintext, then tagSize bytes of
// room, and becomes the sealed form (so that a large plaintext is never copied). False when the
// random source or the cipher fails.
bool sealInPlace(std::span<const std::uint8_t> key, std::span<std::uint8_t> buffer);

// Decrypts and authenticates a sealed form. Absent when it is too short, was altered, or was
// sealed under another key. The plaintext is followed by `zeroTail` zero bytes, counted in its
// size (room for a terminator, so that it is never copied to gain one).
std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> sealed,
                                              std::size_t zeroTail = 0);

} // namespace penwright::aesgcm
