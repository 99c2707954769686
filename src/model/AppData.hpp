#pragma once

#include "model/ActivityRecord.hpp"
#include "model/AppSettings.hpp"
#include "model/ClipboardEntry.hpp"
#include "model/LearnedMapping.hpp"
#include "model/UserProfile.hpp"

#include <cstdint>
#include <vector>

namespace penwright {

// Everything Penwright remembers; the vault stores exactly this record.
struct AppData {
    std::int64_t schemaVersion = 1;
    std::vector<UserProfile> profiles;
    Uuid activeProfileID;
    std::vector<ClipboardEntry> clipboard; // newest first
    std::vector<ActivityRecord> activity;  // newest first
    std::vector<LearnedMapping> learnedMappings;
    AppSettings settings;
    bool onboardingCompleted = false;

    // A first-run record: an empty Personal and Work profile, Personal active, defaults.
    static AppData makeNew(Instant now);

    // Appends a missing Personal and then Work profile, and points a dangling
    // activeProfileID at the first profile. Existing profiles are never touched.
    void ensureRequiredProfiles(Instant now);

    // The active profile; else the first; else an empty Personal profile (not stored).
    UserProfile activeProfile() const;

    friend bool operator==(const AppData&, const AppData&) = default;
};

} // namespace penwright
