#pragma once

#include "store/SecureStoreError.hpp"

#include <cstdint>
#include <glib.h>

// The keyring's outcomes expressed as the status numbers the vault reports to the user
// ("The local encryption key could not be accessed (-25308)."). The numbers are the classic
// keychain codes, so the same text means the same thing on every platform:
//
//   Secret Service outcome                                   status
//   item found                                               0 (success)
//   no item with our attributes (certainly, see the provider) -25300 item not found
//   a concurrent creator won the race for the item          -25299 duplicate item
//   item or default collection locked (IsLocked)            -25308 interaction not allowed
//   no session bus, dead socket, no Secret Service on it    -25291 not available
//   no default collection (keyring never set up)            -25307 no default keychain
//   access denied by the bus or the service                 -25293 authorization failed
//   a prompt or call was cancelled                          -128   user cancelled
//   any other error of the service                          -2070  internal component
namespace penwright::secretstatus {

inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t itemNotFound = -25300;
inline constexpr std::int32_t duplicateItem = -25299;
inline constexpr std::int32_t locked = SecureStoreError::lockedStatus;
inline constexpr std::int32_t notAvailable = -25291;
inline constexpr std::int32_t noDefaultCollection = -25307;
inline constexpr std::int32_t accessDenied = -25293;
inline constexpr std::int32_t cancelled = -128;
inline constexpr std::int32_t internal = -2070;

// The status for a failed libsecret or D-Bus call.
std::int32_t fromError(const GError* error);

} // namespace penwright::secretstatus
