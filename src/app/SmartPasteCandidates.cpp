/*
 * Builds the list the Smart Paste picker shows and filters it as the user types. When the focused
 * field has a known or custom type, the ranker's list for that type is used. Otherwise every
 * non-blank profile value and custom value, plus every clipboard value, is scored by tier, sorted,
 * and de-duplicated by normalized value. Filtering keeps the order of its input and matches
 * case-folded substrings in three fields.
 */
#include "app/SmartPasteCandidates.hpp"

#include "fill/CandidateRanker.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <unicode/unistr.h>
#include <unordered_set>

namespace penwright {
namespace {

// Tier order within the fallback list: pinned 130, active profile values 120 and custom values
// 118, other profiles 105 and 103, unpinned clipboard 100.
constexpr std::int64_t pinnedScore = 130;
constexpr std::int64_t activeValueScore = 120;
constexpr std::int64_t activeCustomScore = 118;
constexpr std::int64_t otherValueScore = 105;
constexpr std::int64_t otherCustomScore = 103;
constexpr std::int64_t clipboardScore = 100;

std::vector<RankedCandidate> everyLocalValue(const AppData& data) {
    std::vector<RankedCandidate> all;
    for (const UserProfile& profile : data.profiles) {
        const bool active = profile.id == data.activeProfileID;
        for (const auto& [type, text] : profile.values) {
            if (!unicode::isBlank(text)) {
                // Profile values get a fresh random id on every call, no creation time, and the
                // profile's display name as their source.
                all.push_back(RankedCandidate{Uuid::random(), text, type, CandidateSource::profile,
                                              active ? activeValueScore : otherValueScore,
                                              std::nullopt, profile.displayName});
            }
        }
        for (const auto& [label, text] : profile.customValues) {
            if (!unicode::isBlank(text)) {
                // Custom values carry no field type; their source reads "Profile · label".
                all.push_back(RankedCandidate{
                    Uuid::random(), text, FieldType::unknown, CandidateSource::profile,
                    active ? activeCustomScore : otherCustomScore, std::nullopt,
                    profile.displayName + " \u00B7 " + label});
            }
        }
    }
    for (const ClipboardEntry& entry : data.clipboard) {
        for (const SemanticValue& value : entry.values) {
            // Clipboard values keep their own id and creation time and are not checked for
            // blankness. Pinned ones are named "Pinned Library", and the rest take their source
            // application's name or "Clipboard".
            all.push_back(RankedCandidate{
                value.id, value.value, value.type,
                entry.isPinned ? CandidateSource::pinned : CandidateSource::clipboard,
                entry.isPinned ? pinnedScore : clipboardScore, entry.createdAt,
                entry.isPinned ? "Pinned Library"
                               : entry.sourceApplicationName.value_or("Clipboard")});
        }
    }
    // Sorts by score, highest first, then by newest creation time. Being stable, it keeps
    // insertion order for ties, so profiles stay in list order before clipboard values.
    std::stable_sort(
        all.begin(), all.end(), [](const RankedCandidate& a, const RankedCandidate& b) {
            if (a.score != b.score) {
                return a.score > b.score;
            }
            // A missing time counts as the distant past.
            const double aTime = a.createdAt ? a.createdAt->secondsSinceReferenceDate : -1e300;
            const double bTime = b.createdAt ? b.createdAt->secondsSinceReferenceDate : -1e300;
            return aTime > bTime;
        });
    std::unordered_set<std::string> seen;
    std::vector<RankedCandidate> unique;
    for (RankedCandidate& candidate : all) {
        // The first candidate in sorted order wins each normalized value. For example, a pinned
        // copy (130) hides the active profile's identical value (120).
        if (seen.insert(LearnedMapping::normalizeHint(candidate.value)).second) {
            unique.push_back(std::move(candidate));
        }
    }
    return unique;
}

icu::UnicodeString folded(std::string_view text) {
    // Converts UTF-8 to ICU and applies full case folding, so matching ignores case beyond ASCII.
    auto string = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    string.foldCase();
    return string;
}

} // namespace

std::vector<RankedCandidate>
smartPasteCandidates(const std::optional<FocusedFieldSnapshot>& focusedField, const AppData& data,
                     Instant now) {
    // A learned custom value has the kind `unknown` but its own list, so it counts as known here.
    if (focusedField &&
        (focusedField->customTypeName || focusedField->semanticType != FieldType::unknown)) {
        // A custom type name takes precedence over the semantic type.
        auto ranked =
            focusedField->customTypeName
                ? CandidateRanker::customCandidates(*focusedField->customTypeName, data.profiles,
                                                    data.activeProfileID)
                : CandidateRanker::rankedCandidates(focusedField->semanticType, data.profiles,
                                                    data.activeProfileID, data.clipboard, now);
        // An empty ranked list falls back to every local value rather than leaving the picker
        // empty.
        if (!ranked.empty()) {
            return ranked;
        }
    }
    return everyLocalValue(data);
}

std::vector<RankedCandidate> filteredCandidates(const std::vector<RankedCandidate>& candidates,
                                                std::string_view query) {
    if (query.empty()) {
        return candidates;
    }
    // The query is folded once; each candidate text is folded again on every check.
    const icu::UnicodeString needle = folded(query);
    auto contains = [&needle](std::string_view text) { return folded(text).indexOf(needle) >= 0; };
    std::vector<RankedCandidate> result;
    for (const RankedCandidate& candidate : candidates) {
        // Matching the field type's display name lets a query such as a type name select every
        // value of that type.
        if (contains(candidate.value) || contains(displayName(candidate.fieldType)) ||
            contains(candidate.sourceName)) {
            result.push_back(candidate);
        }
    }
    return result;
}

} // namespace penwright
