#pragma once

#include "model/CandidateSource.hpp"
#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace penwright {

// One value proposed for a field, with where it came from and how strongly it is preferred.
struct RankedCandidate {
    // The profile's id for a profile value; the semantic value's id for a clipboard value.
    Uuid id;
    // The text to insert, before formatting.
    std::string value;
    // The kind the candidate was ranked for, not the kind of its source value.
    FieldType fieldType = FieldType::unknown;
    CandidateSource source = CandidateSource::profile;
    // Higher is better.
    std::int64_t score = 0;
    // When the clipboard entry was captured; absent for profile values.
    std::optional<Instant> createdAt;
    // Shown to the user: profile name, copying application, "Clipboard" or "Pinned Library".
    std::string sourceName;

    friend bool operator==(const RankedCandidate&, const RankedCandidate&) = default;
};

} // namespace penwright
