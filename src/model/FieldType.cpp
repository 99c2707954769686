/*
 * Keeps one row per field kind holding its raw name, label, icon symbol and optional profile
 * section. Every per-kind lookup indexes that table by the enumeration's integer value, so the
 * rows must follow the declaration order. fieldTypes filters the canonical case list through the
 * same table, so its results keep that order.
 */
#include "model/FieldType.hpp"

namespace penwright {
namespace {

// One row of the table. An absent section marks kinds that belong to no profile section, such as
// order numbers and dates.
struct FieldTypeInfo {
    std::string_view raw;
    std::string_view label;
    std::string_view symbol;
    std::optional<ProfileSection> section;
};

// Short aliases for the section column of the rows below.
constexpr auto identity = ProfileSection::identity;
constexpr auto contact = ProfileSection::contact;
constexpr auto address = ProfileSection::address;
constexpr auto work = ProfileSection::work;

// Indexed by the enumeration's value; order must match the declaration.
constexpr std::array<FieldTypeInfo, EnumCases<FieldType>::all.size()> infos{{
    {"name", "Full name", "person.text.rectangle", identity},
    {"preferredName", "Preferred name", "person.text.rectangle", identity},
    {"firstName", "First name", "person.text.rectangle", identity},
    {"middleName", "Middle name", "person.text.rectangle", identity},
    {"lastName", "Last name", "person.text.rectangle", identity},
    {"nameSuffix", "Name suffix", "person.text.rectangle", identity},
    {"email", "Email", "envelope", contact},
    {"secondaryEmail", "Secondary email", "envelope", contact},
    {"phone", "Phone", "phone", contact},
    {"secondaryPhone", "Secondary phone", "phone", contact},
    {"address", "Full address", "house", address},
    {"addressLine1", "Address line 1", "house", address},
    {"addressLine2", "Address line 2", "house", address},
    {"city", "City", "house", address},
    {"state", "State / province", "house", address},
    {"postalCode", "Postal code", "house", address},
    {"country", "Country", "house", address},
    {"company", "Company", "building.2", work},
    {"jobTitle", "Job title", "building.2", work},
    {"department", "Department", "building.2", work},
    {"workEmail", "Work email", "envelope", work},
    {"workPhone", "Work phone", "phone", work},
    {"website", "Website", "globe", work},
    {"orderNumber", "Order number", "shippingbox", std::nullopt},
    {"serialNumber", "Serial number", "barcode", std::nullopt},
    {"date", "Date", "calendar", std::nullopt},
    {"consent", "Consent / authorization", "hand.raised", std::nullopt},
    {"unknown", "Unknown", "questionmark.square.dashed", std::nullopt},
}};

// Indexes by the underlying value. For example, FieldType::email is 6 and so reads the seventh
// row; a row out of place would give one kind another's label and icon.
const FieldTypeInfo& info(FieldType type) {
    return infos[static_cast<std::size_t>(type)];
}

} // namespace

std::string_view rawValue(FieldType type) {
    return info(type).raw;
}
std::string_view displayName(FieldType type) {
    return info(type).label;
}
std::string_view systemImage(FieldType type) {
    return info(type).symbol;
}
std::optional<ProfileSection> profileSection(FieldType type) {
    return info(type).section;
}

// Scans every kind in canonical order and keeps those whose section equals `section`. For contact
// this yields email, secondaryEmail, phone and secondaryPhone; workEmail belongs to work.
std::vector<FieldType> fieldTypes(ProfileSection section) {
    std::vector<FieldType> result;
    for (FieldType type : allCases<FieldType>()) {
        // An empty optional compares unequal to any section, so kinds without a section are never
        // returned.
        if (profileSection(type) == section) {
            result.push_back(type);
        }
    }
    return result;
}

} // namespace penwright
