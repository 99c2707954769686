/*
 * Maps each ActivityAction to the string that is stored and shown for it.
 */
#include "model/ActivityAction.hpp"

namespace penwright {

std::string_view rawValue(ActivityAction action) {
    switch (action) {
    case ActivityAction::filled:
        return "Filled";
    case ActivityAction::skipped:
        return "Skipped";
    case ActivityAction::undone:
        return "Undone";
    case ActivityAction::learned:
        return "Learned";
    case ActivityAction::imported:
        return "Imported";
    }
    // Reached only for a value outside the enumerators, and it yields an empty view.
    return {};
}

} // namespace penwright
