/*
 * Maps each FillStatus to its case name and its user-facing text through one table.
 */
#include "fill/FillStatus.hpp"

namespace penwright {
namespace {

struct StatusText {
    std::string_view raw;
    std::string_view message;
};

// Indexed by the enumeration's value.
constexpr std::array<StatusText, EnumCases<FillStatus>::all.size()> texts{{
    {"filled", "Filled"},
    {"filledForm", "Form filled"},
    {"onboardingRequired", "Finish setup before filling"},
    {"paused", "Penwright is paused"},
    {"noAccessibility", "Accessibility permission required"},
    {"noFocusedEditableField", "No editable field is focused"},
    {"fieldAlreadyHasValue", "Skipped \u2014 the field already contains a value"},
    {"unknownField", "Field type is unknown"},
    {"blockedAction", "Protected action was not filled"},
    {"noCandidate", "No matching value"},
    {"insertionFailed", "The destination rejected the value"},
    {"undone", "Autofill undone"},
    {"nothingToUndo", "Nothing to undo"},
    {"profileSaved", "Profile saved"},
    {"fillInProgress", "Another fill is still running"},
}};

} // namespace

// The status is cast straight to an index, so table entries must stay in the enumeration's
// declaration order; the array size comes from EnumCases, so an extra entry fails to compile while
// a missing one leaves the last cases' texts empty.
std::string_view rawValue(FillStatus status) {
    return texts[static_cast<std::size_t>(status)].raw;
}
std::string_view message(FillStatus status) {
    return texts[static_cast<std::size_t>(status)].message;
}

} // namespace penwright
