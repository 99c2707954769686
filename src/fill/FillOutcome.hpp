#pragma once

#include "fill/FillStatus.hpp"
#include "model/CandidateSource.hpp"
#include "model/FieldType.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace penwright {

// What one fill attempt did; every attempt ends in one.
struct FillOutcome {
    FillStatus status = FillStatus::noCandidate;
    FieldType fieldType = FieldType::unknown;
    std::optional<CandidateSource> source;
    std::optional<std::string> sourceName;
    std::int64_t filledCount = 0;
    bool usedOCR = false;
    std::optional<std::string> fieldDisplayName; // a learned custom value's key

    // The line shown in the activity log and the toast.
    std::string detail() const;

    friend bool operator==(const FillOutcome&, const FillOutcome&) = default;
};

} // namespace penwright
