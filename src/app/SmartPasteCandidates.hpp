#pragma once

#include "fields/FocusedFieldSnapshot.hpp"
#include "fill/RankedCandidate.hpp"
#include "model/AppData.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace penwright {

// What the Smart Paste picker offers: the ranked list for the focused field when it has one,
// else every local value (pinned, profiles, custom values, clipboard), de-duplicated.
std::vector<RankedCandidate>
smartPasteCandidates(const std::optional<FocusedFieldSnapshot>& focusedField, const AppData& data,
                     Instant now);

// The candidates whose value, field-type name or source name contains `query`, ignoring case.
std::vector<RankedCandidate> filteredCandidates(const std::vector<RankedCandidate>& candidates,
                                                std::string_view query);

} // namespace penwright
