#include "store/SecureStoreError.hpp"

namespace penwright {

std::string SecureStoreError::description() const {
    switch (kind) {
    case Kind::keychain:
        if (isKeyringLocked()) {
            return "Your keyring is locked. Unlock it to open your Penwright vault. (" +
                   std::to_string(status) + ")";
        }
        return "The local encryption key could not be accessed (" + std::to_string(status) + ").";
    case Kind::corruptEnvelope:
        return "The encrypted local vault is damaged or has been replaced.";
    case Kind::invalidKey:
        return "The local encryption key is invalid.";
    }
    return {};
}

} // namespace penwright
