#pragma once

#include "model/Expected.hpp"
#include "store/SecureStoreError.hpp"

namespace penwright {

// A key source that can also forget its key (when the user erases all local data).
class EncryptionKeyDeleting {
public:
    virtual ~EncryptionKeyDeleting() = default;
    virtual Expected<Done, SecureStoreError> deleteKey() = 0;
};

} // namespace penwright
