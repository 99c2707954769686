#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace penwright::ui {

struct OnboardingState;

// The choices Penwright will not make for the user: how long clipboard history is kept (no
// default), which profile is active, and whether it starts at login.
class FinishStep final : public QWidget {
    Q_OBJECT
public:
    FinishStep(OnboardingState& state, QWidget* parent);

    // Shows the flow's choices again after they were replaced as a whole (seeding).
    void showState();

Q_SIGNALS:
    // One of the choices changed.
    void changed();

private:
    void showStatus();

    OnboardingState& state_;
    QButtonGroup* retention_;
    QPushButton* personal_;
    QPushButton* work_;
    QButtonGroup* profiles_;
    QCheckBox* launchAtLogin_;
    QLabel* statusSymbol_;
    QLabel* status_;
};

} // namespace penwright::ui
