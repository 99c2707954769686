/*
 * Builds the ordered list of values offered for a field. Profile values and matching clipboard
 * values are scored, passed through offer so that texts equal after mergeKey keep only their best
 * candidate, then stable-sorted by orderedBefore; bestCandidate takes the front of that list.
 * Custom labels take a separate path that reads only profile custom values and sorts by score and
 * id alone. Scores are fixed constants plus an age tier, with the current time always passed in.
 */
#include "fill/CandidateRanker.hpp"

#include "model/UnicodeText.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace penwright {
namespace {

// Base score of a profile value; the active profile's outranks every other profile's by 30.
constexpr std::int64_t activeProfileScore = 140;
constexpr std::int64_t otherProfileScore = 110;
// Profile data is the better answer for lasting facts such as names and addresses.
constexpr std::int64_t lastingFactBonus = 25;
// Order and serial numbers belong to the task at hand, i.e. to what was just copied.
constexpr std::int64_t taskSpecificClipboardBonus = 55;
// Added to a pinned clipboard entry's score on top of its age tier and any task-specific bonus.
constexpr std::int64_t pinnedBonus = 35;

constexpr std::int64_t activeCustomScore = 165;
constexpr std::int64_t otherCustomScore = 130;

// Shown as a candidate's source name: pinned entries always use the first, unpinned ones use the
// second only when the entry has no source application name.
constexpr std::string_view pinnedSourceName = "Pinned Library";
constexpr std::string_view clipboardSourceName = "Clipboard";

// Same form as a learned-mapping hint, so "ABC 123 " and "abc  123" are one value.
std::string mergeKey(std::string_view value) {
    return unicode::lowercased(unicode::collapseWhitespace(value));
}

// Byte order of two ids equals the order of their upper-case hexadecimal text.
bool idTextBefore(const Uuid& a, const Uuid& b) {
    return a < b;
}

} // namespace

// Tiers by age in seconds: under 300 scores 122, under 3,600 scores 116, under 86,400 scores 108,
// under 604,800 scores 100, else 92. A negative age (a capture dated after now) lands in the first
// tier.
std::int64_t CandidateRanker::recencyScore(Instant createdAt, Instant now) {
    const double age = now.secondsSince(createdAt);
    if (age < 300) {
        return 122;
    }
    if (age < 3'600) {
        return 116;
    }
    if (age < 86'400) {
        return 108;
    }
    if (age < 604'800) {
        return 100;
    }
    return 92;
}

// Equal kinds always match; beyond that a broad field kind accepts its narrower kinds (a name
// field takes a first name), never the reverse, so an addressLine1 field does not take an address
// value.
bool CandidateRanker::semanticMatch(FieldType valueType, FieldType fieldType) {
    if (valueType == fieldType) {
        return true;
    }
    switch (fieldType) {
    case FieldType::name:
        return valueType == FieldType::preferredName || valueType == FieldType::firstName ||
               valueType == FieldType::lastName;
    case FieldType::email:
        return valueType == FieldType::secondaryEmail || valueType == FieldType::workEmail;
    case FieldType::phone:
        return valueType == FieldType::secondaryPhone || valueType == FieldType::workPhone;
    case FieldType::address:
        return valueType == FieldType::addressLine1 || valueType == FieldType::addressLine2;
    default:
        return false;
    }
}

// Higher score first. Profile candidates carry no capture time, so at equal score any clipboard
// candidate comes before them.
bool CandidateRanker::orderedBefore(const RankedCandidate& a, const RankedCandidate& b) {
    if (a.score != b.score) {
        return a.score > b.score;
    }
    // An absent time is the distant past, which is what optional's ordering already gives.
    if (a.createdAt != b.createdAt) {
        return a.createdAt > b.createdAt;
    }
    return idTextBefore(a.id, b.id);
}

std::vector<RankedCandidate>
CandidateRanker::rankedCandidates(FieldType type, std::span<const UserProfile> profiles,
                                  const Uuid& activeProfileID,
                                  std::span<const ClipboardEntry> clipboard, Instant now) {
    if (isBlockedFromAutomaticFill(type)) {
        return {};
    }
    // Task-specific kinds shift weight to the clipboard: an active profile value scores 140 for
    // such a field but 165 otherwise, while a clipboard value under 300 seconds old scores 122 +
    // 55 = 177 for it.
    const bool taskSpecific = isTaskSpecific(type);

    std::vector<RankedCandidate> kept;
    std::unordered_map<std::string, std::size_t> indexByKey;
    // The first candidate of a text is kept unless a later one of the same text ranks higher.
    auto offer = [&](RankedCandidate candidate) {
        // try_emplace keeps the first slot for a key, so a later equal text only replaces the kept
        // candidate in place and never adds a second entry.
        auto [slot, inserted] = indexByKey.try_emplace(mergeKey(candidate.value), kept.size());
        if (inserted) {
            kept.push_back(std::move(candidate));
        } else if (orderedBefore(candidate, kept[slot->second])) {
            kept[slot->second] = std::move(candidate);
        }
    };

    for (const UserProfile& profile : profiles) {
        // Profiles contribute only a value of exactly the field's kind; the wider semanticMatch
        // applies to clipboard values alone.
        std::optional<std::string> value = profile.value(type);
        if (!value) {
            continue;
        }
        std::int64_t score = profile.id == activeProfileID ? activeProfileScore : otherProfileScore;
        if (!taskSpecific) {
            score += lastingFactBonus;
        }
        offer(RankedCandidate{profile.id, std::move(*value), type, CandidateSource::profile, score,
                              std::nullopt, profile.displayName});
    }

    for (const ClipboardEntry& entry : clipboard) {
        const std::int64_t base = recencyScore(entry.createdAt, now) +
                                  (taskSpecific ? taskSpecificClipboardBonus : 0) +
                                  (entry.isPinned ? pinnedBonus : 0);
        const CandidateSource source =
            entry.isPinned ? CandidateSource::pinned : CandidateSource::clipboard;
        const std::string sourceName =
            entry.isPinned ? std::string(pinnedSourceName)
                           : entry.sourceApplicationName.value_or(std::string(clipboardSourceName));
        // Every value in the entry shares the entry's base score and capture time; a matching
        // value is offered under the field's kind, not its own.
        for (const SemanticValue& value : entry.values) {
            if (!semanticMatch(value.type, type)) {
                continue;
            }
            offer(RankedCandidate{value.id, value.value, type, source, base, entry.createdAt,
                                  sourceName});
        }
    }

    std::stable_sort(kept.begin(), kept.end(), orderedBefore);
    return kept;
}

std::optional<RankedCandidate>
CandidateRanker::bestCandidate(FieldType type, std::span<const UserProfile> profiles,
                               const Uuid& activeProfileID,
                               std::span<const ClipboardEntry> clipboard, Instant now) {
    std::vector<RankedCandidate> ranked =
        rankedCandidates(type, profiles, activeProfileID, clipboard, now);
    if (ranked.empty()) {
        return std::nullopt;
    }
    return std::move(ranked.front());
}

std::vector<RankedCandidate>
CandidateRanker::customCandidates(std::string_view key, std::span<const UserProfile> profiles,
                                  const Uuid& activeProfileID) {
    std::vector<RankedCandidate> result;
    for (const UserProfile& profile : profiles) {
        // Looks up the exact key; a value that trims to nothing is skipped, and the trimmed text
        // is what is offered.
        const auto found = profile.customValues.find(std::string(key));
        if (found == profile.customValues.end()) {
            continue;
        }
        std::string value = unicode::trimmed(found->second);
        if (value.empty()) {
            continue;
        }
        const std::int64_t score =
            profile.id == activeProfileID ? activeCustomScore : otherCustomScore;
        result.push_back(RankedCandidate{profile.id, std::move(value), FieldType::unknown,
                                         CandidateSource::profile, score, std::nullopt,
                                         profile.displayName});
    }
    // Custom candidates never carry a capture time, so equal scores fall straight to the id order.
    std::stable_sort(result.begin(), result.end(),
                     [](const RankedCandidate& a, const RankedCandidate& b) {
                         if (a.score != b.score) {
                             return a.score > b.score;
                         }
                         return idTextBefore(a.id, b.id);
                     });
    return result;
}

} // namespace penwright
