#pragma once

#include "store/EncryptionKeyProviding.hpp"

#include <cstdint>
#include <span>

namespace penwright {

// Hands out a key held in memory, unchecked (the store rejects a key of the wrong length).
// It cannot delete its key.
class FixedKeyProvider final : public EncryptionKeyProviding {
public:
    explicit FixedKeyProvider(std::span<const std::uint8_t> key) : key_(key) {}

    Expected<SecureBytes, SecureStoreError> keyData() override { return SecureBytes(key_.span()); }

private:
    SecureBytes key_;
};

} // namespace penwright
