/*
 * Builds and repairs the stored record's profile list. A new record gets Personal and Work
 * profiles; a loaded record gets any missing kinds appended. The active profile is then resolved
 * with fallbacks.
 */
#include "model/AppData.hpp"

#include <algorithm>

namespace penwright {

AppData AppData::makeNew(Instant now) {
    AppData data;
    data.profiles.push_back(UserProfile::makeEmpty(ProfileKind::personal, now));
    data.profiles.push_back(UserProfile::makeEmpty(ProfileKind::work, now));
    data.activeProfileID = data.profiles.front().id;
    return data;
}

void AppData::ensureRequiredProfiles(Instant now) {
    // Walks ProfileKind's cases in their listed order, so missing kinds are appended in that
    // order.
    for (ProfileKind kind : allCases<ProfileKind>()) {
        const bool present = std::any_of(profiles.begin(), profiles.end(),
                                         [kind](const UserProfile& p) { return p.kind == kind; });
        if (!present) {
            profiles.push_back(UserProfile::makeEmpty(kind, now));
        }
    }
    const bool activeFound =
        std::any_of(profiles.begin(), profiles.end(),
                    [this](const UserProfile& p) { return p.id == activeProfileID; });
    if (!activeFound && !profiles.empty()) {
        activeProfileID = profiles.front().id;
    }
}

UserProfile AppData::activeProfile() const {
    const auto it = std::find_if(profiles.begin(), profiles.end(),
                                 [this](const UserProfile& p) { return p.id == activeProfileID; });
    if (it != profiles.end()) {
        return *it;
    }
    if (!profiles.empty()) {
        return profiles.front();
    }
    // This fallback gets a new random ID on each call, so two calls with no profiles return
    // profiles with different IDs.
    return UserProfile(Uuid::random(), ProfileKind::personal, std::nullopt, {}, {}, Instant{});
}

} // namespace penwright
