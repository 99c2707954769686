#pragma once

#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/UserProfile.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// The single unencrypted profile that an earlier version kept in "personal-profile.json".
// It is only ever read, and imported once into the Personal profile.
struct PersonalProfile {
    std::string name;
    std::string email;
    std::string phone;
    std::string address;
    std::string company;
    std::string orderNumber;
    std::string serialNumber;

    // The JSON object with exactly these seven text keys; absent when any is missing or is not
    // a string, or the text is not JSON.
    static std::optional<PersonalProfile> decode(std::string_view json);

    // The stored value for a field kind, as stored, when it is not blank. Kinds share the one
    // field the old format had for them (all e-mail kinds read `email`, and so on).
    std::optional<std::string> value(FieldType type) const;

    // Writes into the field that `value` reads for `type`; kinds without a field are ignored.
    void setValue(const std::string& value, FieldType type);

    // A new Personal profile holding name, email, phone, address and company (blank ones left
    // out; order and serial numbers are task-specific and not carried over).
    UserProfile migratedProfile(Instant now) const;

    friend bool operator==(const PersonalProfile&, const PersonalProfile&) = default;
};

} // namespace penwright
