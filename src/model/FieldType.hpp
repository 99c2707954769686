#pragma once

#include "model/EnumCases.hpp"
#include "model/ProfileSection.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace penwright {

// The kinds of value a control can expect, in their canonical order.
enum class FieldType {
    name,
    preferredName,
    firstName,
    middleName,
    lastName,
    nameSuffix,
    email,
    secondaryEmail,
    phone,
    secondaryPhone,
    address,
    addressLine1,
    addressLine2,
    city,
    state,
    postalCode,
    country,
    company,
    jobTitle,
    department,
    workEmail,
    workPhone,
    website,
    orderNumber,
    serialNumber,
    date,
    consent,
    unknown,
};

// The stored raw value: the case name ("postalCode").
std::string_view rawValue(FieldType type);
// The label shown to the user ("Postal code").
std::string_view displayName(FieldType type);
// The symbol name used for icons.
std::string_view systemImage(FieldType type);
std::optional<ProfileSection> profileSection(FieldType type);

constexpr bool isBlockedFromAutomaticFill(FieldType type) {
    return type == FieldType::consent || type == FieldType::unknown;
}
constexpr bool isTaskSpecific(FieldType type) {
    return type == FieldType::orderNumber || type == FieldType::serialNumber;
}

template <>
struct EnumCases<FieldType> {
    static constexpr std::string_view typeName = "FieldType";
    static constexpr std::array all{
        FieldType::name,           FieldType::preferredName,  FieldType::firstName,
        FieldType::middleName,     FieldType::lastName,       FieldType::nameSuffix,
        FieldType::email,          FieldType::secondaryEmail, FieldType::phone,
        FieldType::secondaryPhone, FieldType::address,        FieldType::addressLine1,
        FieldType::addressLine2,   FieldType::city,           FieldType::state,
        FieldType::postalCode,     FieldType::country,        FieldType::company,
        FieldType::jobTitle,       FieldType::department,     FieldType::workEmail,
        FieldType::workPhone,      FieldType::website,        FieldType::orderNumber,
        FieldType::serialNumber,   FieldType::date,           FieldType::consent,
        FieldType::unknown,
    };
};

// The fields of one profile section, in canonical order.
std::vector<FieldType> fieldTypes(ProfileSection section);

} // namespace penwright
