/*
 * Turns a stored profile into the editor's draft and back, checks the custom rows before a save,
 * and merges a change made elsewhere into an open draft. `of` fills a text for every kind that
 * editableFieldTypes lists, so rebase can call values.at for any of those kinds on drafts made
 * here. appliedTo writes each field through setValue and rebuilds the custom values from the
 * non-blank rows. customValuesProblem and appliedTo skip the same fully blank rows, so the rows
 * that pass the check are exactly the rows that get written.
 */
#include "ui/sections/profiles/ProfileDraft.hpp"

#include "model/ProfileSection.hpp"
#include "model/UnicodeText.hpp"

#include <set>

namespace penwright::ui {
namespace {

using unicode::trimmed;

// A row is skipped only when both label and value are blank; a row with a value but a blank label
// is kept, so customValuesProblem reports it.
bool isBlank(const CustomValueRow& row) {
    return unicode::isBlank(row.label) && unicode::isBlank(row.value);
}

} // namespace

const std::vector<FieldType>& editableFieldTypes() {
    // Built on the first call and kept from then on, in section order and then each section's own
    // field order.
    static const std::vector<FieldType> types = [] {
        std::vector<FieldType> all;
        for (ProfileSection section : EnumCases<ProfileSection>::all) {
            const std::vector<FieldType> kinds = fieldTypes(section);
            all.insert(all.end(), kinds.begin(), kinds.end());
        }
        return all;
    }();
    return types;
}

ProfileDraft ProfileDraft::of(const UserProfile& profile) {
    ProfileDraft draft;
    for (FieldType type : editableFieldTypes()) {
        const auto value = profile.values.find(type);
        // Kinds the profile lacks get an empty string, so the draft holds every editable kind and
        // later at() lookups find them.
        draft.values[type] = value == profile.values.end() ? std::string() : value->second;
    }
    for (const auto& [label, value] : profile.customValues) {
        draft.customValues.push_back(CustomValueRow{label, value});
    }
    return draft;
}

std::string_view ProfileDraft::customValuesProblem() const {
    std::set<std::string> labels;
    for (const CustomValueRow& row : customValues) {
        if (isBlank(row)) {
            continue;
        }
        const std::string label = trimmed(row.label);
        if (label.empty()) {
            return "Give every custom value a label.";
        }
        // Labels are compared after trimming. For rows {" a ", "x"} and {"a", "y"}, both labels
        // become "a", so the second row gives the duplicate message.
        if (!labels.insert(label).second) {
            return "Each custom value needs its own label.";
        }
    }
    return {};
}

UserProfile ProfileDraft::appliedTo(UserProfile profile, Instant now) const {
    for (const auto& [type, text] : values) {
        profile.setValue(text, type, now);
    }
    // Cleared first so rows removed in the draft disappear; keys are the trimmed labels, so with
    // no problem each non-blank row gets its own entry.
    profile.customValues.clear();
    for (const CustomValueRow& row : customValues) {
        if (!isBlank(row)) {
            profile.customValues[trimmed(row.label)] = row.value;
        }
    }
    profile.updatedAt = now;
    return profile;
}

ProfileDraft::Conflicts ProfileDraft::rebase(const ProfileDraft& base, const ProfileDraft& stored) {
    Conflicts conflicts;
    for (auto& [type, text] : values) {
        const std::string& before = base.values.at(type);
        const std::string& after = stored.values.at(type);
        // Three-way per field. A field the draft left as in base follows stored; an edited field
        // keeps its edit. Base "A", draft "B", stored "C" is a conflict; stored "B" or stored "A"
        // is not.
        if (text == before) {
            text = after;
        } else if (after != before && after != text) {
            conflicts.fields.push_back(type);
        }
    }
    // The rows are compared as one whole list: any edit to any row, against any change elsewhere
    // that ends in different rows, counts as one conflict.
    if (customValues == base.customValues) {
        customValues = stored.customValues;
    } else if (stored.customValues != base.customValues && stored.customValues != customValues) {
        conflicts.customValues = true;
    }
    return conflicts;
}

} // namespace penwright::ui
