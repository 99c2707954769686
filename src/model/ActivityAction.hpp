/*
 * Declares the five activity-log actions and their string mapping, and lists every case through
 * EnumCases for generic enum code.
 */
#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <string_view>

namespace penwright {

enum class ActivityAction { filled, skipped, undone, learned, imported };

// "Filled", "Skipped", "Undone", "Learned", "Imported": stored and shown.
std::string_view rawValue(ActivityAction action);

template <>
struct EnumCases<ActivityAction> {
    static constexpr std::string_view typeName = "ActivityAction";
    // Kept in declaration order. A new case must be added here as well as in rawValue.
    static constexpr std::array all{ActivityAction::filled, ActivityAction::skipped,
                                    ActivityAction::undone, ActivityAction::learned,
                                    ActivityAction::imported};
};

} // namespace penwright
