#pragma once

#include "ui/onboarding/OnboardingState.hpp"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace penwright::ui {

class ContactsStep;
class FinishStep;
class ModelSignals;
class PermissionsStep;
class ProfilesStep;
class RelaunchAlert;

// The six steps of the first run: welcome, privacy, permissions, contacts, profiles and the
// rules. Everything typed stays here until "Start Penwright" hands it to the model at once.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    OnboardingView(ModelSignals& signals, QWidget* parent = nullptr);

    const OnboardingState& state() const { return state_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    void seedExistingData();
    void goTo(int step);
    void showFrame();
    void advance();

    ModelSignals& signals_;
    OnboardingState state_;
    QLabel* stepCaption_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QStackedWidget* steps_ = nullptr;
    PermissionsStep* permissions_ = nullptr;
    ContactsStep* contacts_ = nullptr;
    ProfilesStep* profiles_ = nullptr;
    FinishStep* finish_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    RelaunchAlert* relaunchAlert_ = nullptr;
};

} // namespace penwright::ui
