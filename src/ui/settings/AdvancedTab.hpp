#pragma once

#include "ui/settings/SettingsPage.hpp"

#include <functional>

class QLabel;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// "Advanced": local diagnostics, and the three resets, each behind a confirmation.
class AdvancedTab final : public SettingsPage {
    Q_OBJECT
public:
    // `showOnboarding` brings the onboarding forward once it is due again (after a reset or an
    // erase), also when the main window is hidden.
    AdvancedTab(AppModel& model, std::function<void()> showOnboarding, QWidget* parent = nullptr);
    void refresh() override;

private:
    void addConfirmedButton(Card* card, std::string_view title, std::string_view question,
                            std::string_view detail, std::string_view confirm,
                            std::function<void()> confirmed);
    void onboardingDue();

    AppModel& model_;
    std::function<void()> showOnboarding_;
    QLabel* accessibility_;
    QLabel* screenRecording_;
    QLabel* contacts_;
    QLabel* ocr_;
};

} // namespace penwright::ui
