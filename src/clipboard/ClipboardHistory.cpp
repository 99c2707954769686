/*
 * Maintains the clipboard history held in a shared AppData. Each new copy removes unpinned entries
 * with the same whitespace-collapsed text, may join the group of the newest unpinned copy from the
 * same source, and is inserted at the front. The list is then trimmed by age and by count. Pinned
 * entries are never removed by retention, and copying a pinned text again refreshes that pin
 * instead of adding an entry. A cache mapping raw-text hashes to normalised-text hashes spares
 * repeated whitespace collapsing and is pruned once it outgrows the history. lastFiled_ keeps the
 * last filed id with its elapsed-time reading for grouping.
 */
#include "clipboard/ClipboardHistory.hpp"

#include "fields/TextClassifier.hpp"
#include "model/RetentionPolicy.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace penwright {
namespace {

// The comparison is strict, so equal instants are neither newer than the other, and a stable sort
// keeps them in their existing order.
bool newerThan(const ClipboardEntry& a, const ClipboardEntry& b) {
    return a.createdAt > b.createdAt;
}

// Newest first, keeping the existing order among equal instants. A list that is already in order
// (the usual case) is left untouched rather than shuffled through the merge buffer.
void sortNewestFirst(std::vector<ClipboardEntry>& entries) {
    if (!std::is_sorted(entries.begin(), entries.end(), newerThan)) {
        std::stable_sort(entries.begin(), entries.end(), newerThan);
    }
}

// Newest first, and among equal instants pinned before unpinned: the order the history limit
// produces (pins, then the rest, stably sorted), so such a list needs no reordering.
bool inSettledOrder(const std::vector<ClipboardEntry>& entries) {
    // Each adjacent pair must neither go forward in time nor place a pin after an unpinned entry
    // with the same instant. For example, an unpinned entry at 5 followed by a pinned one at 5 is
    // unsettled.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const ClipboardEntry& earlier = entries[i - 1];
        const ClipboardEntry& later = entries[i];
        if (later.createdAt > earlier.createdAt ||
            (later.createdAt == earlier.createdAt && later.isPinned && !earlier.isPinned)) {
            return false;
        }
    }
    return true;
}

// Seconds of unpinned history kept. `unset` is a policy not chosen yet, so it ages nothing out.
std::optional<double> clipboardAgeLimit(RetentionPolicy policy) {
    if (policy == RetentionPolicy::unset) {
        return std::nullopt;
    }
    return cutoffInterval(policy);
}

std::vector<ClipboardEntry>::iterator findEntry(std::vector<ClipboardEntry>& entries,
                                                const Uuid& id) {
    // This is a linear search that returns end() when no entry has the id. Every caller below
    // checks for that.
    return std::find_if(entries.begin(), entries.end(),
                        [&](const ClipboardEntry& entry) { return entry.id == id; });
}

} // namespace

// Only a reference to the data is held, so the AppData must outlive this history. Every change is
// stored through the persist callback.
ClipboardHistory::ClipboardHistory(AppData& data, std::function<void()> persist)
    : data_(data), persist_(std::move(persist)) {}

void ClipboardHistory::capture(ClipboardEntry entry, Instant now,
                               std::optional<double> elapsedSeconds) {
    // Before onboarding is completed, or while paused, the entry is dropped and nothing is
    // persisted.
    if (!data_.onboardingCompleted || data_.settings.isPaused) {
        return;
    }
    // When rich-text capture is off, rich text is stripped here, so it never reaches the stored
    // history.
    if (!data_.settings.captureRichText) {
        entry.richText.reset();
    }

    auto& clipboard = data_.clipboard;
    // Duplicates are found on whitespace-collapsed text, so copies that differ only in spacing
    // count as the same. The incoming hash is computed once and compared against each stored text
    // through the cache.
    const std::string incomingText = unicode::collapseWhitespace(entry.originalText);
    const std::size_t incomingHash = std::hash<std::string>{}(incomingText);
    // These flags are computed before anything is removed, so their indices match the list as it
    // was.
    std::vector<bool> sameText(clipboard.size());
    for (std::size_t i = 0; i < clipboard.size(); ++i) {
        sameText[i] = normalizesTo(clipboard[i].originalText, incomingText, incomingHash);
    }
    // Stores the incoming text's normalised hash under its raw hash, so a later capture finds it
    // without collapsing again. try_emplace leaves an existing slot as it is.
    normalizedHashes_.try_emplace(std::hash<std::string>{}(entry.originalText), incomingHash);

    // Only the first pinned duplicate in list order is refreshed.
    std::optional<std::size_t> pinnedDuplicate;
    for (std::size_t i = 0; i < clipboard.size(); ++i) {
        if (sameText[i] && clipboard[i].isPinned) {
            pinnedDuplicate = i;
            break;
        }
    }

    if (pinnedDuplicate) {
        // Copying a pinned text again brings the pin forward; what it holds stays as pinned.
        const auto at = clipboard.begin() + static_cast<std::ptrdiff_t>(*pinnedDuplicate);
        // The stored entry is kept in place of the incoming one, so its id, values and pin survive
        // and only its time changes. Unpinned duplicates are not removed on this path.
        ClipboardEntry refreshed = std::move(*at);
        refreshed.createdAt = entry.createdAt;
        clipboard.erase(at);
        clipboard.insert(clipboard.begin(), std::move(refreshed));
    } else {
        // Compacts the list in place, dropping every unpinned entry with the same text and keeping
        // the rest in order, before the new entry is filed.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < clipboard.size(); ++i) {
            if (sameText[i] && !clipboard[i].isPinned) {
                continue;
            }
            if (kept != i) {
                clipboard[kept] = std::move(clipboard[i]);
            }
            ++kept;
        }
        clipboard.erase(clipboard.begin() + static_cast<std::ptrdiff_t>(kept), clipboard.end());
        fileNewEntry(std::move(entry), elapsedSeconds);
    }

    // Retention runs after the insertion, so the new entry can be dropped too. For example, a
    // historyLimit of 0 with no pins gives room 0 and leaves the list empty.
    applyRetention(now);
    // This runs after retention so the cache is pruned against the entries that actually remain.
    forgetRemovedTexts();
    persist_();
}

bool ClipboardHistory::normalizesTo(const std::string& text, const std::string& normalized,
                                    std::size_t normalizedHash) {
    // The cache is keyed by the raw text's hash. A new slot gets its normalised hash computed
    // once, and later calls reuse it.
    const auto [cached, isNew] = normalizedHashes_.try_emplace(std::hash<std::string>{}(text), 0);
    if (isNew) {
        cached->second = std::hash<std::string>{}(unicode::collapseWhitespace(text));
    }
    // A match is confirmed on the texts themselves, so a hash collision can at worst hide a
    // duplicate; it never merges two different copies.
    return cached->second == normalizedHash && unicode::collapseWhitespace(text) == normalized;
}

void ClipboardHistory::forgetRemovedTexts() {
    constexpr std::size_t slack = 64;
    // The cache is rebuilt only when it holds more than twice the history size plus 64 slots. For
    // example, 100 entries allow up to 264 slots before a rebuild.
    if (normalizedHashes_.size() <= 2 * data_.clipboard.size() + slack) {
        return;
    }
    // The rebuilt map keeps only the hashes of texts still in the history, and the swap discards
    // the rest.
    std::unordered_map<std::size_t, std::size_t> kept;
    kept.reserve(data_.clipboard.size());
    for (const auto& entry : data_.clipboard) {
        const auto cached = normalizedHashes_.find(std::hash<std::string>{}(entry.originalText));
        if (cached != normalizedHashes_.end()) {
            kept.insert(*cached);
        }
    }
    normalizedHashes_.swap(kept);
}

bool ClipboardHistory::copiedSoonAfter(const ClipboardEntry& entry, const ClipboardEntry& previous,
                                       std::optional<double> elapsedSeconds) const {
    // When the new copy has an elapsed-time reading and the previous entry is the one filed last,
    // the gap is measured on those readings. For example, 12.0 after 10.5 gives 1.5 seconds.
    // Otherwise the entries' createdAt difference is compared against groupingWindowSeconds.
    if (elapsedSeconds && lastFiled_ && lastFiled_->first == previous.id) {
        return *elapsedSeconds - lastFiled_->second < groupingWindowSeconds;
    }
    return entry.createdAt.secondsSince(previous.createdAt) < groupingWindowSeconds;
}

void ClipboardHistory::fileNewEntry(ClipboardEntry entry, std::optional<double> elapsedSeconds) {
    auto& clipboard = data_.clipboard;
    // Grouping looks only at the first unpinned entry in the list, so a new copy never joins a
    // pin's group here.
    const auto previous = std::find_if(clipboard.begin(), clipboard.end(),
                                       [](const ClipboardEntry& e) { return !e.isPinned; });
    // Without a previous copy to join, an incoming entry keeps whatever group it carries.
    if (previous != clipboard.end() && copiedSoonAfter(entry, *previous, elapsedSeconds) &&
        entry.sourceBundleIdentifier == previous->sourceBundleIdentifier) {
        // A previous copy that has no group receives a new id the first time another copy joins
        // it, and both then share that id.
        if (!previous->groupID) {
            previous->groupID = Uuid::random();
        }
        entry.groupID = previous->groupID;
    }
    // Without a reading, lastFiled_ is cleared, so the next capture falls back to comparing
    // createdAt values.
    if (elapsedSeconds) {
        lastFiled_.emplace(entry.id, *elapsedSeconds);
    } else {
        lastFiled_.reset();
    }
    // The entry is always inserted at the front. applyHistoryLimit re-sorts the list if this
    // breaks the newest-first order.
    clipboard.insert(clipboard.begin(), std::move(entry));
}

void ClipboardHistory::applyRetention(Instant now) {
    // The age limit runs before the count limit, so entries already past the age limit do not use
    // up room that newer entries need.
    applyClipboardAgeLimit(now);
    applyHistoryLimit();
    trimActivity(now);
}

void ClipboardHistory::applyClipboardAgeLimit(Instant now) {
    const auto limit = clipboardAgeLimit(data_.settings.retention);
    if (!limit) {
        return;
    }
    // For example, now 1000 with a 600-second limit gives a cutoff of 400. Unpinned entries
    // created before 400 are removed, and one created at exactly 400 stays.
    const Instant cutoff = now.advanced(-*limit);
    std::erase_if(data_.clipboard, [&](const ClipboardEntry& entry) {
        return !entry.isPinned && entry.createdAt < cutoff;
    });
}

void ClipboardHistory::applyHistoryLimit() {
    auto& clipboard = data_.clipboard;
    // Pins count against the limit but are never removed, even when they exceed it.
    const auto pinnedCount =
        std::count_if(clipboard.begin(), clipboard.end(),
                      [](const ClipboardEntry& entry) { return entry.isPinned; });
    const std::int64_t limit = data_.settings.historyLimit;
    // This is the room left for unpinned entries. A limit of 10 with 3 pins gives 7, and 3 pins
    // with a limit of 2 gives 0, with no negative wrap.
    const std::size_t room =
        limit > pinnedCount ? static_cast<std::size_t>(limit - pinnedCount) : 0;

    if (inSettledOrder(clipboard)) {
        // Sorting would change nothing, so the step reduces to dropping the unpinned entries past
        // the room, in place.
        std::size_t unpinnedSeen = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < clipboard.size(); ++i) {
            // The post-increment counts this entry before the test, so exactly the first `room`
            // unpinned entries are kept. For example, room 2 keeps the first two unpinned entries.
            if (!clipboard[i].isPinned && unpinnedSeen++ >= room) {
                continue;
            }
            if (kept != i) {
                clipboard[kept] = std::move(clipboard[i]);
            }
            ++kept;
        }
        clipboard.erase(clipboard.begin() + static_cast<std::ptrdiff_t>(kept), clipboard.end());
        return;
    }

    // Otherwise pinned and unpinned entries are split apart, so that only the unpinned list is cut
    // down to its newest `room` entries.
    std::vector<ClipboardEntry> pinned;
    std::vector<ClipboardEntry> unpinned;
    pinned.reserve(static_cast<std::size_t>(pinnedCount));
    unpinned.reserve(clipboard.size() - static_cast<std::size_t>(pinnedCount));
    for (auto& entry : clipboard) {
        (entry.isPinned ? pinned : unpinned).push_back(std::move(entry));
    }
    // Sorting comes before truncation so that the oldest unpinned entries are the ones dropped.
    sortNewestFirst(unpinned);
    if (unpinned.size() > room) {
        unpinned.erase(unpinned.begin() + static_cast<std::ptrdiff_t>(room), unpinned.end());
    }

    clipboard.clear();
    clipboard.insert(clipboard.end(), std::make_move_iterator(pinned.begin()),
                     std::make_move_iterator(pinned.end()));
    clipboard.insert(clipboard.end(), std::make_move_iterator(unpinned.begin()),
                     std::make_move_iterator(unpinned.end()));
    // Pins were appended first, so this stable sort places them ahead of unpinned entries at equal
    // instants, which is the order inSettledOrder accepts.
    sortNewestFirst(clipboard);
}

void ClipboardHistory::trimActivity(Instant now) {
    auto& activity = data_.activity;
    // Activity records are first trimmed by age, then capped at activityCountLimit.
    const Instant cutoff = now.advanced(-activityAgeLimitSeconds);
    std::erase_if(activity,
                  [&](const ActivityRecord& record) { return record.timestamp < cutoff; });
    // Records are inserted at the front, so the first ones are the newest.
    if (activity.size() > activityCountLimit) {
        activity.erase(activity.begin() + static_cast<std::ptrdiff_t>(activityCountLimit),
                       activity.end());
    }
}

// Returns copies in history order, so changing them leaves the stored list untouched.
std::vector<ClipboardEntry> ClipboardHistory::pinnedEntries() const {
    std::vector<ClipboardEntry> entries;
    std::copy_if(data_.clipboard.begin(), data_.clipboard.end(), std::back_inserter(entries),
                 [](const ClipboardEntry& entry) { return entry.isPinned; });
    return entries;
}

std::vector<ClipboardEntry> ClipboardHistory::recentEntries() const {
    std::vector<ClipboardEntry> entries;
    std::copy_if(data_.clipboard.begin(), data_.clipboard.end(), std::back_inserter(entries),
                 [](const ClipboardEntry& entry) { return !entry.isPinned; });
    return entries;
}

// An unknown id is ignored and nothing is persisted. Pinning does not move the entry.
void ClipboardHistory::setPinned(bool pinned, const Uuid& entryID) {
    const auto entry = findEntry(data_.clipboard, entryID);
    if (entry == data_.clipboard.end()) {
        return;
    }
    entry->isPinned = pinned;
    persist_();
}

// Removes every entry with this id, and persists even when none matched.
void ClipboardHistory::deleteClipboardEntry(const Uuid& entryID) {
    std::erase_if(data_.clipboard,
                  [&](const ClipboardEntry& entry) { return entry.id == entryID; });
    persist_();
}

void ClipboardHistory::splitClipboardEntry(const Uuid& entryID) {
    auto& clipboard = data_.clipboard;
    const auto found = findEntry(clipboard, entryID);
    // Only entries with at least two values are split. The parts replace the entry at its old
    // position, in value order.
    if (found == clipboard.end() || found->values.size() < 2) {
        return;
    }
    const ClipboardEntry original = std::move(*found);
    const auto position = clipboard.erase(found) - clipboard.begin();
    // All parts share the original group, or a new one, so they stay together after the split.
    const Uuid group = original.groupID ? *original.groupID : Uuid::random();

    std::vector<ClipboardEntry> parts;
    parts.reserve(original.values.size());
    for (const auto& value : original.values) {
        ClipboardEntry part;
        part.id = Uuid::random();
        part.originalText = value.value;
        part.values = {value};
        part.createdAt = original.createdAt;
        part.sourceApplicationName = original.sourceApplicationName;
        part.sourceBundleIdentifier = original.sourceBundleIdentifier;
        part.isPinned = original.isPinned;
        // Sensitivity is recomputed for each part from its own text and value, so a part may lose
        // the mask the whole entry had.
        part.isSensitive = TextClassifier::isSensitive(part.originalText, part.values);
        part.groupID = group;
        part.wasTruncated = false;
        parts.push_back(std::move(part));
    }
    clipboard.insert(clipboard.begin() + position, std::make_move_iterator(parts.begin()),
                     std::make_move_iterator(parts.end()));
    persist_();
}

void ClipboardHistory::ungroupClipboardEntry(const Uuid& entryID) {
    auto& clipboard = data_.clipboard;
    const auto found = findEntry(clipboard, entryID);
    if (found == clipboard.end() || !found->groupID) {
        return;
    }
    const Uuid group = *found->groupID;
    found->groupID.reset();

    // A temporary record never keeps a single member through ungrouping.
    const auto sameGroup = [&](const ClipboardEntry& entry) { return entry.groupID == group; };
    // Once this entry's group id is cleared, if exactly one other member is left, its group id is
    // cleared too.
    if (std::count_if(clipboard.begin(), clipboard.end(), sameGroup) == 1) {
        std::find_if(clipboard.begin(), clipboard.end(), sameGroup)->groupID.reset();
    }
    persist_();
}

void ClipboardHistory::correctClipboardValue(const Uuid& entryID, const Uuid& valueID,
                                             FieldType type) {
    const auto entry = findEntry(data_.clipboard, entryID);
    if (entry == data_.clipboard.end()) {
        return;
    }
    const auto value = std::find_if(entry->values.begin(), entry->values.end(),
                                    [&](const SemanticValue& v) { return v.id == valueID; });
    if (value == entry->values.end()) {
        return;
    }
    value->type = type;
    // A corrected value gets a fixed confidence, with its own constant when the type is unknown.
    // The entry's sensitivity is then re-derived from all of its values.
    value->confidence =
        type == FieldType::unknown ? correctedUnknownConfidence : correctedConfidence;
    entry->isSensitive = TextClassifier::isSensitive(entry->originalText, entry->values);
    persist_();
}

void ClipboardHistory::clearRecentClipboard() {
    // Pinned entries stay, and the history is persisted even when there was nothing to remove.
    std::erase_if(data_.clipboard, [](const ClipboardEntry& entry) { return !entry.isPinned; });
    persist_();
}

} // namespace penwright
