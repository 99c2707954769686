#pragma once

#include "model/Expected.hpp"
#include "store/SecureBytes.hpp"
#include "store/SecureStoreError.hpp"

namespace penwright {

// A source of the vault key. The store asks again for every load and save and keeps nothing.
class EncryptionKeyProviding {
public:
    virtual ~EncryptionKeyProviding() = default;
    // The key, created first when the source has none (used only while no vault file exists).
    virtual Expected<SecureBytes, SecureStoreError> keyData() = 0;
    // The key only if it already exists, else `keyMissing`: a vault file on disk was sealed
    // with a key, and a new one could never open it. A source that cannot create keys has
    // nothing to tell apart.
    virtual Expected<SecureBytes, SecureStoreError> existingKeyData() { return keyData(); }
};

} // namespace penwright
