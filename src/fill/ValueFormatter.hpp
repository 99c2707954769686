#pragma once

#include "model/FieldType.hpp"

#include <string>
#include <string_view>

namespace penwright {

// Adapts a value to what the control's own texts ask for: digits only, no country code, a bare
// domain, an upper-case postal code, a suffix without its periods. Pure and stateless.
class ValueFormatter {
public:
    ValueFormatter() = delete;

    // `metadata` is the control's joined label, description, placeholder and nearby texts; it
    // is matched case-insensitively by plain substring tests.
    static std::string format(std::string_view value, FieldType type, std::string_view metadata);

private:
    static std::string formatPhone(std::string_view value, std::string_view loweredMetadata);
    static std::string formatWebsite(std::string_view value, std::string_view loweredMetadata);
    // The characters of `text` whose general category is a number (Nd, Nl, No).
    static std::string numericCharacters(std::string_view text);
};

} // namespace penwright
