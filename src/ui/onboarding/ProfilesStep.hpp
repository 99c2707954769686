#pragma once

#include <QWidget>

namespace penwright {
class AppModel;
struct UserProfile;
} // namespace penwright

namespace penwright::ui {

struct OnboardingState;
class ProfileFieldForm;

// The basics of both profiles, one text field per kind of value. Edits change the flow's
// profiles only; the vault sees them when the flow completes.
class ProfilesStep final : public QWidget {
    Q_OBJECT
public:
    ProfilesStep(AppModel& model, OnboardingState& state, QWidget* parent);

    // Shows the flow's profiles again after they were replaced as a whole (seeding, a contact).
    void showProfiles();

private:
    QWidget* profileCard(bool personal);
    UserProfile& profile(bool personal) const;

    AppModel& model_;
    OnboardingState& state_;
    ProfileFieldForm* personalForm_ = nullptr;
    ProfileFieldForm* workForm_ = nullptr;
};

} // namespace penwright::ui
