/*
 * Builds the comparable summary of a control. It copies the descriptive fields and reduces the
 * current value to whether it holds anything besides blanks, absent counting as blank.
 */
#include "fields/AXFocusedField.hpp"

#include "model/UnicodeText.hpp"

namespace penwright {

FocusedFieldSnapshot AXFocusedField::snapshot() const {
    FocusedFieldSnapshot snapshot;
    snapshot.semanticType = semanticType;
    snapshot.role = role;
    snapshot.metadata = metadata;
    snapshot.hasValue = !unicode::isBlank(currentValue.value_or(""));
    snapshot.applicationName = applicationName;
    snapshot.applicationBundleIdentifier = applicationBundleIdentifier;
    snapshot.frame = frame;
    snapshot.elementToken = elementToken;
    return snapshot;
}

} // namespace penwright
