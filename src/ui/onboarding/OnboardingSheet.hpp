#pragma once

#include <QDialog>

namespace penwright::ui {

class ModelSignals;
class OnboardingView;

// The first-run flow as a sheet over the main window. It cannot be dismissed: it closes itself,
// accepted, once the model reports onboarding complete.
class OnboardingSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 760;
    static constexpr int height = 720;

    OnboardingSheet(ModelSignals& signals, QWidget* parent = nullptr);

    OnboardingView* view() const { return view_; }

    // Refused: only completing the flow closes the sheet.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool completed() const;

    ModelSignals& signals_;
    OnboardingView* view_;
};

} // namespace penwright::ui
