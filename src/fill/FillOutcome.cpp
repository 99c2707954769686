/*
 * Turns a fill's outcome into its one-line summary.
 */
#include "fill/FillOutcome.hpp"

namespace penwright {

std::string FillOutcome::detail() const {
    switch (status) {
    case FillStatus::filledForm:
        // Pluralises by count: 1 gives "1 blank field filled", 3 gives "3 blank fields filled", 0
        // gives "0 blank fields filled".
        return std::to_string(filledCount) + " blank field" + (filledCount == 1 ? "" : "s") +
               " filled";
    case FillStatus::filled:
        if (sourceName) {
            // A learned custom key, when set, names the field in place of its kind's display name.
            const std::string field =
                fieldDisplayName ? *fieldDisplayName : std::string(displayName(fieldType));
            return field + " from " + *sourceName;
        }
        return "Filled";
    default:
        return std::string(message(status));
    }
}

} // namespace penwright
