#pragma once

#include "model/ActivityAction.hpp"
#include "model/CandidateSource.hpp"
#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/Uuid.hpp"

#include <optional>
#include <string>

namespace penwright {

// One line of the activity log. Holds descriptions, never the values themselves.
struct ActivityRecord {
    Uuid id;
    Instant timestamp;
    ActivityAction action = ActivityAction::filled;
    FieldType fieldType = FieldType::unknown;
    std::optional<CandidateSource> source;
    std::optional<std::string> applicationName;
    std::string result;

    friend bool operator==(const ActivityRecord&, const ActivityRecord&) = default;
};

} // namespace penwright
