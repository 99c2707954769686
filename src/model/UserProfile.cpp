/*
 * Implements a profile's stored and derived values. value first looks for a trimmed, non-blank
 * stored entry, and only when there is none does it build one from related fields through
 * joinPresent. setValue keeps blank values out of the map and stamps updatedAt on every call.
 */
#include "model/UserProfile.hpp"

#include "model/UnicodeText.hpp"

#include <initializer_list>
#include <vector>

namespace penwright {
namespace {

// Joins the present parts with `separator`, skipping absent ones so no separator is doubled. It
// returns absent when nothing was joined.
std::optional<std::string> joinPresent(const std::vector<std::optional<std::string>>& parts,
                                       std::string_view separator) {
    std::string joined;
    for (const auto& part : parts) {
        if (!part) {
            continue;
        }
        if (!joined.empty()) {
            joined.append(separator);
        }
        joined.append(*part);
    }
    if (joined.empty()) {
        return std::nullopt;
    }
    return joined;
}

} // namespace

// An absent display name takes the kind's raw value, such as "Work"; a present one, even an empty
// one, is kept.
UserProfile::UserProfile(Uuid id_, ProfileKind kind_, std::optional<std::string> displayName_,
                         std::map<FieldType, std::string> values_,
                         std::map<std::string, std::string> customValues_, Instant updatedAt_)
    : id(id_), kind(kind_),
      displayName(displayName_ ? std::move(*displayName_) : std::string(rawValue(kind_))),
      values(std::move(values_)), customValues(std::move(customValues_)), updatedAt(updatedAt_) {}

UserProfile UserProfile::makeEmpty(ProfileKind kind, Instant now) {
    return UserProfile(Uuid::random(), kind, std::nullopt, {}, {}, now);
}

// A stored value counts only once trimmed and non-empty, so a value of spaces behaves as missing
// and falls through to the derivations.
std::optional<std::string> UserProfile::cleanValue(FieldType type) const {
    const auto it = values.find(type);
    if (it == values.end()) {
        return std::nullopt;
    }
    std::string clean = unicode::trimmed(it->second);
    if (clean.empty()) {
        return std::nullopt;
    }
    return clean;
}

std::optional<std::string> UserProfile::value(FieldType type) const {
    if (auto stored = cleanValue(type)) {
        return stored;
    }
    switch (type) {
    // Parts "Jane", "Q", "Doe" and "Jr" give "Jane Q Doe Jr"; a missing middle name leaves "Jane
    // Doe Jr".
    case FieldType::name:
        return joinPresent({cleanValue(FieldType::firstName), cleanValue(FieldType::middleName),
                            cleanValue(FieldType::lastName), cleanValue(FieldType::nameSuffix)},
                           " ");
    case FieldType::preferredName:
        return cleanValue(FieldType::firstName);
    case FieldType::email:
        // Only a Work profile falls back to the work e-mail or phone; a Personal one derives none.
        return kind == ProfileKind::work ? cleanValue(FieldType::workEmail) : std::nullopt;
    case FieldType::phone:
        return kind == ProfileKind::work ? cleanValue(FieldType::workPhone) : std::nullopt;
    case FieldType::address: {
        const auto lineA = joinPresent(
            {cleanValue(FieldType::addressLine1), cleanValue(FieldType::addressLine2)}, ", ");
        const auto lineB = joinPresent({cleanValue(FieldType::city), cleanValue(FieldType::state),
                                        cleanValue(FieldType::postalCode)},
                                       ", ");
        return joinPresent({lineA, lineB, cleanValue(FieldType::country)}, ", ");
    }
    // Other kinds have no derivation.
    default:
        return std::nullopt;
    }
}

// Blank means nothing but white space. A non-blank value is stored untrimmed, and value() trims it
// on reading.
void UserProfile::setValue(const std::string& newValue, FieldType type, Instant now) {
    if (unicode::isBlank(newValue)) {
        values.erase(type);
    } else {
        values[type] = newValue;
    }
    updatedAt = now;
}

// Counts the entries cleanValue would accept. setValue already keeps blank entries out, but values
// can be filled directly through the constructor.
int UserProfile::populatedValueCount() const {
    int count = 0;
    for (const auto& [type, stored] : values) {
        if (!unicode::isBlank(stored)) {
            ++count;
        }
    }
    return count;
}

} // namespace penwright
