#pragma once

#include "model/json/DecodingError.hpp"
#include "store/FileError.hpp"
#include "store/SecureStoreError.hpp"

#include <string>
#include <variant>

namespace penwright {

// Anything a vault load, save or destroy can fail with. Errors of the file system, the key
// provider and the JSON decoder reach the caller unchanged.
struct VaultError {
    std::variant<SecureStoreError, FileError, DecodingError> reason;

    VaultError(SecureStoreError error) : reason(error) {}
    VaultError(FileError error) : reason(std::move(error)) {}
    VaultError(DecodingError error) : reason(std::move(error)) {}

    // The text shown to the user.
    std::string description() const;

    const SecureStoreError* storeError() const { return std::get_if<SecureStoreError>(&reason); }
    const FileError* fileError() const { return std::get_if<FileError>(&reason); }
    const DecodingError* decodingError() const { return std::get_if<DecodingError>(&reason); }
};

} // namespace penwright
