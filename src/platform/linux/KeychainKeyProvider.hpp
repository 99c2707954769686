#pragma once

#include "store/EncryptionKeyDeleting.hpp"
#include "store/EncryptionKeyProviding.hpp"
#include "store/EncryptionKeyUnlocking.hpp"

#include <string>
#include <string_view>

namespace penwright {

// The vault key in the user's keyring (the Secret Service, through libsecret): a generic
// secret with the attributes `service` and `account` holding 32 random bytes, created in the
// default collection on first use.
//
// A key is created only when no item with these attributes exists in any collection, locked
// or not, and the default collection exists and is unlocked. libsecret's plain look-up cannot
// tell a locked keyring from a missing item; creating a key then would make the existing vault
// unreadable for good. Every other situation is an error (statuses in SecretServiceStatus.hpp)
// and creates nothing.
class KeychainKeyProvider final : public EncryptionKeyProviding,
                                  public EncryptionKeyDeleting,
                                  public EncryptionKeyUnlocking {
public:
    static constexpr std::string_view vaultService = "com.penwright.app.local-vault";
    static constexpr std::string_view vaultAccount = "encryption-key-v1";
    static constexpr std::size_t keyLength = 32;

    KeychainKeyProvider(std::string service = std::string(vaultService),
                        std::string account = std::string(vaultAccount));

    const std::string& service() const { return service_; }
    const std::string& account() const { return account_; }

    Expected<SecureBytes, SecureStoreError> keyData() override;
    // Never creates: no item with these attributes is `keyMissing`.
    Expected<SecureBytes, SecureStoreError> existingKeyData() override;

    // Removes every item with these attributes; having none is success. A locked item is an
    // error, so that "deleted" is never reported while the key survives.
    Expected<Done, SecureStoreError> deleteKey() override;

    // Asks the keyring to unlock the default collection (its own prompt), on the main context.
    void requestUnlock(std::function<void()> done) override;

private:
    std::string service_;
    std::string account_;
};

} // namespace penwright
