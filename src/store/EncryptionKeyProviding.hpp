#pragma once

#include "model/Expected.hpp"
#include "store/SecureBytes.hpp"
#include "store/SecureStoreError.hpp"

namespace penwright {

// A source of the vault key. The store asks again for every load and save and keeps nothing.
class EncryptionKeyProviding {
public:
    virtual ~EncryptionKeyProviding() = default;
    virtual Expected<SecureBytes, SecureStoreError> keyData() = 0;
};

} // namespace penwright
