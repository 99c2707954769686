#pragma once

#include "model/AppData.hpp"
#include "model/ClipboardEntry.hpp"
#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/Uuid.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace penwright {

// The clipboard history kept in AppData.clipboard, newest first: filing copies (de-duplication,
// pinned refresh, grouping of quick successive copies), the retention step, and the user's edits.
// Works in place on the application model's record and calls `persist` after every change the
// model must save. Main thread only; never reads the clock.
class ClipboardHistory {
public:
    // A copy this soon after the newest unpinned entry from the same application joins its group.
    static constexpr double groupingWindowSeconds = 20.0;
    // Activity records older than this, or beyond the newest `activityCountLimit`, are dropped.
    static constexpr double activityAgeLimitSeconds = 2'592'000.0;
    static constexpr std::size_t activityCountLimit = 100;
    // Confidence of a value whose type the user corrected; `unknown` gets none.
    static constexpr std::int64_t correctedConfidence = 100;
    static constexpr std::int64_t correctedUnknownConfidence = 0;

    ClipboardHistory(AppData& data, std::function<void()> persist);

    // Files a copy delivered by the clipboard monitor, then runs retention and persists. Dropped
    // without trace before onboarding is complete or while paused. `elapsedSeconds`, a monotonic
    // reading taken with the copy, times the grouping against the copy filed before it in this
    // session, whatever the wall clock did meanwhile; without one the stored instants decide.
    void capture(ClipboardEntry entry, Instant now,
                 std::optional<double> elapsedSeconds = std::nullopt);

    // Ages out unpinned entries, applies the history limit and trims the activity log. Leaves
    // `clipboard` ordered newest first. Does not persist.
    void applyRetention(Instant now);

    // Entries with `isPinned` true, and those with it false, each in list order.
    std::vector<ClipboardEntry> pinnedEntries() const;
    std::vector<ClipboardEntry> recentEntries() const;

    // An unknown id changes nothing and is not persisted.
    void setPinned(bool pinned, const Uuid& entryID);
    // Removes every entry with that id; the rest of its group stays grouped. Always persists.
    void deleteClipboardEntry(const Uuid& entryID);
    // Replaces an entry holding several values with one grouped entry per value, in its place.
    void splitClipboardEntry(const Uuid& entryID);
    // Takes an entry out of its group; a group left with one member is dissolved.
    void ungroupClipboardEntry(const Uuid& entryID);
    // Gives one parsed value a new type and re-evaluates the entry's sensitivity.
    void correctClipboardValue(const Uuid& entryID, const Uuid& valueID, FieldType type);
    // Removes every unpinned entry, whatever its group. Always persists.
    void clearRecentClipboard();

private:
    bool normalizesTo(const std::string& text, const std::string& normalized,
                      std::size_t normalizedHash);
    void forgetRemovedTexts();
    void fileNewEntry(ClipboardEntry entry, std::optional<double> elapsedSeconds);
    bool copiedSoonAfter(const ClipboardEntry& entry, const ClipboardEntry& previous,
                         std::optional<double> elapsedSeconds) const;
    void applyClipboardAgeLimit(Instant now);
    void applyHistoryLimit();
    void trimActivity(Instant now);

    AppData& data_;
    std::function<void()> persist_;
    // Hash of each stored text's normalised form, keyed by the hash of the text itself, so that a
    // capture normalises only texts it has not seen. Keyed by content rather than by entry, it
    // stays right whatever the model does to the list between calls.
    std::unordered_map<std::size_t, std::size_t> normalizedHashes_;
    // The last copy filed with a monotonic reading, and that reading.
    std::optional<std::pair<Uuid, double>> lastFiled_;
};

} // namespace penwright
