#pragma once

#include "fill/RankedCandidate.hpp"
#include "model/ClipboardEntry.hpp"
#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/UserProfile.hpp"
#include "model/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace penwright {

// Orders the values that could fill a field: profile values, parsed clipboard values and pinned
// entries. Pure and stateless; the current time is always passed in.
class CandidateRanker {
public:
    CandidateRanker() = delete;

    // Every candidate for a field of kind `type`, best first, duplicates (by normalised text)
    // merged. Empty for consent and unclassified fields.
    static std::vector<RankedCandidate> rankedCandidates(FieldType type,
                                                         std::span<const UserProfile> profiles,
                                                         const Uuid& activeProfileID,
                                                         std::span<const ClipboardEntry> clipboard,
                                                         Instant now);

    // The first of rankedCandidates, if any.
    static std::optional<RankedCandidate> bestCandidate(FieldType type,
                                                        std::span<const UserProfile> profiles,
                                                        const Uuid& activeProfileID,
                                                        std::span<const ClipboardEntry> clipboard,
                                                        Instant now);

    // The profiles' values for a user-defined label (exact, case-sensitive key), active profile
    // first. Never clipboard values, never merged.
    static std::vector<RankedCandidate> customCandidates(std::string_view key,
                                                         std::span<const UserProfile> profiles,
                                                         const Uuid& activeProfileID);

    // The part of a clipboard value's score that depends on its age; fresher scores higher and
    // anything dated in the future counts as fresh.
    static std::int64_t recencyScore(Instant createdAt, Instant now);

private:
    // Whether a value of kind `valueType` may fill a field of kind `fieldType`.
    static bool semanticMatch(FieldType valueType, FieldType fieldType);
    // Strictly-before in the final order: score, then newer capture, then id text.
    static bool orderedBefore(const RankedCandidate& a, const RankedCandidate& b);
};

} // namespace penwright
