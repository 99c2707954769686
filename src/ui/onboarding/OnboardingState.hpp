#pragma once

#include "model/AppData.hpp"
#include "model/RetentionPolicy.hpp"
#include "model/UserProfile.hpp"

#include <optional>
#include <string>

namespace penwright::ui {

// What the first-run flow collects before anything reaches the vault. Lives only while the
// flow is shown; "Start Penwright" hands it to the model in one call.
struct OnboardingState {
    static constexpr int stepCount = 6;
    enum Step { welcome, privacy, permissions, contacts, profiles, finish };

    int step = welcome;
    UserProfile personal;
    UserProfile work;
    Uuid activeProfileID;
    RetentionPolicy retention = RetentionPolicy::unset;
    bool launchAtLogin = true;
    std::optional<std::string> selectedContactID;
    bool seeded = false;

    // An empty "Personal" and "Work", Personal active, no retention chosen, launch at login.
    static OnboardingState initial(Instant now);

    // Once per presentation: start from what the vault already holds, so a user who returns
    // to the flow sees their stored profiles and settings. Answers whether it seeded.
    bool seed(const AppData& data);
};

} // namespace penwright::ui
