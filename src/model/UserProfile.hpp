#pragma once

#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/ProfileKind.hpp"
#include "model/Uuid.hpp"

#include <map>
#include <optional>
#include <string>

namespace penwright {

// One of the user's profiles (Personal or Work).
struct UserProfile {
    Uuid id;
    ProfileKind kind = ProfileKind::personal;
    std::string displayName;
    std::map<FieldType, std::string> values;
    std::map<std::string, std::string> customValues;
    Instant updatedAt;

    UserProfile() = default;
    // An absent display name becomes the kind's raw value.
    UserProfile(Uuid id, ProfileKind kind, std::optional<std::string> displayName,
                std::map<FieldType, std::string> values,
                std::map<std::string, std::string> customValues, Instant updatedAt);

    // A new empty profile of `kind` named after it.
    static UserProfile makeEmpty(ProfileKind kind, Instant now);

    // The value to use for a field kind, trimmed, with derived fallbacks (full name from its
    // parts, work e-mail and phone on a Work profile, the full address from its lines).
    std::optional<std::string> value(FieldType type) const;

    // A blank value removes the key; any other is stored as given. Either way the profile
    // counts as updated at `now`.
    void setValue(const std::string& value, FieldType type, Instant now);

    // Entries of `values` that are not blank.
    int populatedValueCount() const;

    friend bool operator==(const UserProfile&, const UserProfile&) = default;

private:
    std::optional<std::string> cleanValue(FieldType type) const;
};

} // namespace penwright
