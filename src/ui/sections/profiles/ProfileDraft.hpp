#pragma once

#include "model/FieldType.hpp"
#include "model/Instant.hpp"
#include "model/UserProfile.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::ui {

// One label/value pair of a profile's custom values as the editor holds it: possibly half
// typed, so labels may be blank or repeat until the profile is saved.
struct CustomValueRow {
    std::string label;
    std::string value;

    friend bool operator==(const CustomValueRow&, const CustomValueRow&) = default;
};

// The profile editor's unsaved copy of a profile's editable parts: the text of every field of
// the profile sections (empty for a kind the profile lacks) and the custom values in rows.
struct ProfileDraft {
    std::map<FieldType, std::string> values;
    std::vector<CustomValueRow> customValues;

    // The draft of a stored profile: nothing edited yet.
    static ProfileDraft of(const UserProfile& profile);

    // Why the custom values cannot be saved as they are, or empty when they can.
    std::string_view customValuesProblem() const;

    // `profile` with the draft written in: blank fields removed (as setValue does), custom values
    // by their trimmed labels with fully blank rows dropped, stamped at `now`.
    UserProfile appliedTo(UserProfile profile, Instant now) const;

    // What was edited here and also changed elsewhere to something else.
    struct Conflicts {
        std::vector<FieldType> fields;
        bool customValues = false;
    };

    // Takes in a change made elsewhere, from `base` (what the draft started from) to `stored`:
    // every field, and the custom values as a whole, that the draft left as in `base` follows
    // `stored`; edited ones keep the edit. Returns the conflicts, for the editor to point out.
    Conflicts rebase(const ProfileDraft& base, const ProfileDraft& stored);

    friend bool operator==(const ProfileDraft&, const ProfileDraft&) = default;
};

// The field kinds the profile editor shows, in the order of their sections.
const std::vector<FieldType>& editableFieldTypes();

} // namespace penwright::ui
