/*
 * Reads the legacy profile JSON into seven string fields, maps field kinds onto those fields, and
 * copies the record into a new Personal profile. decode fills the fields through a table of key
 * names and member pointers. value and setValue both go through fieldFor, so a kind always writes
 * the same field it reads.
 */
#include "store/PersonalProfile.hpp"

#include "model/UnicodeText.hpp"
#include "model/json/JsonReader.hpp"

#include <utility>

namespace penwright {
namespace {

using Field = std::string PersonalProfile::*;

// The one field the old format kept for a kind; null for kinds it had no field for.
Field fieldFor(FieldType type) {
    // Several kinds share one field: setting workEmail also changes what email and secondaryEmail
    // read.
    switch (type) {
    case FieldType::name:
    case FieldType::preferredName:
        return &PersonalProfile::name;
    case FieldType::email:
    case FieldType::secondaryEmail:
    case FieldType::workEmail:
        return &PersonalProfile::email;
    case FieldType::phone:
    case FieldType::secondaryPhone:
    case FieldType::workPhone:
        return &PersonalProfile::phone;
    case FieldType::address:
    case FieldType::addressLine1:
        return &PersonalProfile::address;
    case FieldType::company:
        return &PersonalProfile::company;
    case FieldType::orderNumber:
        return &PersonalProfile::orderNumber;
    case FieldType::serialNumber:
        return &PersonalProfile::serialNumber;
    // Every other kind gets null, which value reports as absent and setValue ignores.
    default:
        return nullptr;
    }
}

} // namespace

std::optional<PersonalProfile> PersonalProfile::decode(std::string_view json) {
    // Its values go into the vault, so they must be UTF-8: the shared parse checks the bytes and
    // refuses an escaped lone surrogate.
    json::Document document;
    // A parse failure, or any top-level value other than an object, yields no profile.
    if (json::parseDocument(document, json) || !document.IsObject()) {
        return std::nullopt;
    }
    // Read through a const view: its iterators compare without ambiguity under C++20.
    const json::Value& object = document;
    PersonalProfile profile;
    const std::pair<const char*, std::string*> keys[] = {
        {"name", &profile.name},
        {"email", &profile.email},
        {"phone", &profile.phone},
        {"address", &profile.address},
        {"company", &profile.company},
        {"orderNumber", &profile.orderNumber},
        {"serialNumber", &profile.serialNumber},
    };
    for (const auto& [key, target] : keys) {
        const auto member = object.FindMember(key);
        // One missing or non-string key rejects the whole file, for example a number for phone;
        // keys outside the table are ignored.
        if (member == object.MemberEnd() || !member->value.IsString()) {
            return std::nullopt;
        }
        // The length is passed explicitly, so a value containing an escaped NUL keeps its full
        // text.
        target->assign(member->value.GetString(), member->value.GetStringLength());
    }
    return profile;
}

std::optional<std::string> PersonalProfile::value(FieldType type) const {
    const Field field = fieldFor(type);
    // A field that unicode::isBlank accepts is reported as absent, the same as a kind with no
    // field.
    if (field == nullptr || unicode::isBlank(this->*field)) {
        return std::nullopt;
    }
    return this->*field;
}

void PersonalProfile::setValue(const std::string& value, FieldType type) {
    if (const Field field = fieldFor(type)) {
        this->*field = value;
    }
}

UserProfile PersonalProfile::migratedProfile(Instant now) const {
    UserProfile profile = UserProfile::makeEmpty(ProfileKind::personal, now);
    const std::pair<FieldType, const std::string*> carried[] = {
        {FieldType::name, &name},       {FieldType::email, &email},     {FieldType::phone, &phone},
        {FieldType::address, &address}, {FieldType::company, &company},
    };
    for (const auto& [type, stored] : carried) {
        // Order and serial numbers are not in this table, so they are left behind in the
        // migration.
        profile.setValue(*stored, type, now);
    }
    return profile;
}

} // namespace penwright
