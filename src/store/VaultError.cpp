/*
 * Picks the text by which alternative the variant holds: store and file errors give their own
 * texts, and decoding errors get a prefix.
 */
#include "store/VaultError.hpp"

namespace penwright {

std::string VaultError::description() const {
    if (const auto* store = storeError()) {
        return store->description();
    }
    if (const auto* file = fileError()) {
        return file->description();
    }
    return "The local vault could not be read: " + std::get<DecodingError>(reason).message;
}

} // namespace penwright
