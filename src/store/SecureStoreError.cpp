/*
 * Maps each store failure kind to the text shown to the user. Only the keychain kind appends the
 * key store's status code in parentheses. A keychain error whose status marks a locked keyring
 * gets its own text, which asks the user to unlock it rather than reporting a failure.
 */
#include "store/SecureStoreError.hpp"

namespace penwright {

std::string SecureStoreError::description() const {
    switch (kind) {
    case Kind::keychain:
        // This is checked before the generic keychain text because a locked keyring is the one
        // keychain case the user can resolve alone.
        if (isKeyringLocked()) {
            return "Your keyring is locked. Unlock it to open your Penwright vault. (" +
                   std::to_string(status) + ")";
        }
        return "The local encryption key could not be accessed (" + std::to_string(status) + ").";
    case Kind::corruptEnvelope:
        return "The encrypted local vault is damaged or has been replaced.";
    case Kind::invalidKey:
        return "The local encryption key is invalid.";
    case Kind::keyMissing:
        return "Your vault's key is missing from your keyring, so the vault cannot be opened. "
               "This happens when the keyring was reset or Penwright now uses a different one. "
               "If you can, restore the keyring that holds the Penwright key and start Penwright "
               "again; your vault is left as it is. Otherwise you can erase all local data "
               "(Settings, Advanced, Erase All Penwright Data) and start anew, which deletes the "
               "vault for good.";
    case Kind::vaultChangedOnDisk:
        return "The vault file was replaced by something other than this Penwright (a restored "
               "backup, another copy, or a command), so Penwright stopped saving to keep it "
               "safe. Changes made from now on are not saved. Quit and start Penwright again "
               "to open the vault as it is now.";
    case Kind::newerVault:
        return "This vault was saved by a newer version of Penwright, so it is open read-only: "
               "changes you make are not saved. Update Penwright to edit it.";
    }
    // Reached only for a kind value outside the named ones; it yields an empty text.
    return {};
}

} // namespace penwright
