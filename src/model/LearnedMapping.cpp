/*
 * Builds learned hint mappings and chooses the label shown for one. The hint is normalized once,
 * at construction, so stored hints and later lookups compare by the same key.
 */
#include "model/LearnedMapping.hpp"

#include "model/UnicodeText.hpp"

namespace penwright {

LearnedMapping::LearnedMapping(Uuid id_, std::string_view hint, FieldType fieldType_,
                               std::optional<std::string> applicationBundleIdentifier_,
                               Instant createdAt_, std::int64_t useCount_,
                               std::optional<std::string> customValueKey_)
    : id(id_), normalizedHint(normalizeHint(hint)), fieldType(fieldType_),
      applicationBundleIdentifier(std::move(applicationBundleIdentifier_)), createdAt(createdAt_),
      useCount(useCount_), customValueKey(std::move(customValueKey_)) {}

// Collapses before lower-casing, so "  Postal   CODE " becomes "postal code".
std::string LearnedMapping::normalizeHint(std::string_view hint) {
    return unicode::lowercased(unicode::collapseWhitespace(hint));
}

// A custom value key, even an empty one, takes precedence over the field kind's label.
std::string LearnedMapping::displayTypeName() const {
    return customValueKey ? *customValueKey : std::string(displayName(fieldType));
}

} // namespace penwright
