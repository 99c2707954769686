/*
 * Builds the flow's starting state with two empty profiles, then, once per state, overwrites it
 * with the profiles and settings the stored app data already holds.
 */
#include "ui/onboarding/OnboardingState.hpp"

#include <algorithm>

namespace penwright::ui {

OnboardingState OnboardingState::initial(Instant now) {
    OnboardingState state;
    state.personal = UserProfile::makeEmpty(ProfileKind::personal, now);
    state.work = UserProfile::makeEmpty(ProfileKind::work, now);
    state.activeProfileID = state.personal.id;
    return state;
}

bool OnboardingState::seed(const AppData& data) {
    // Later calls do nothing, so edits made since the first seeding survive when the view is shown
    // again.
    if (seeded) {
        return false;
    }
    seeded = true;
    const auto firstOf = [&](ProfileKind kind) {
        return std::find_if(data.profiles.begin(), data.profiles.end(),
                            [kind](const UserProfile& p) { return p.kind == kind; });
    };
    // Only the first stored profile of each kind is taken; if none of a kind exists, the empty one
    // from initial() stays.
    if (const auto stored = firstOf(ProfileKind::personal); stored != data.profiles.end()) {
        personal = *stored;
    }
    if (const auto stored = firstOf(ProfileKind::work); stored != data.profiles.end()) {
        work = *stored;
    }
    activeProfileID = data.activeProfileID;
    retention = data.settings.retention;
    launchAtLogin = data.settings.launchAtLogin;
    return true;
}

} // namespace penwright::ui
