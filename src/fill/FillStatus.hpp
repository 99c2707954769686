#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <string_view>

namespace penwright {

// How a fill, form fill or undo ended.
enum class FillStatus {
    filled,
    filledForm,
    onboardingRequired,
    paused,
    noAccessibility,
    noFocusedEditableField,
    fieldAlreadyHasValue,
    unknownField,
    blockedAction,
    noCandidate,
    insertionFailed,
    undone,
    nothingToUndo,
    profileSaved,
    fillInProgress, // another fill or undo was still running: nothing was done
};

// The case name ("noCandidate").
std::string_view rawValue(FillStatus status);
// The fixed text shown to the user.
std::string_view message(FillStatus status);

template <>
struct EnumCases<FillStatus> {
    static constexpr std::string_view typeName = "FillStatus";
    static constexpr std::array all{
        FillStatus::filled,
        FillStatus::filledForm,
        FillStatus::onboardingRequired,
        FillStatus::paused,
        FillStatus::noAccessibility,
        FillStatus::noFocusedEditableField,
        FillStatus::fieldAlreadyHasValue,
        FillStatus::unknownField,
        FillStatus::blockedAction,
        FillStatus::noCandidate,
        FillStatus::insertionFailed,
        FillStatus::undone,
        FillStatus::nothingToUndo,
        FillStatus::profileSaved,
        FillStatus::fillInProgress,
    };
};

} // namespace penwright
