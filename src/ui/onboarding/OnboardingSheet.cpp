/*
 * Hosts the onboarding view in a fixed-size, window-modal dialog that stays open until the model's
 * data says onboarding is completed. It watches model data changes and accepts itself once that
 * flag is set. Until then, Escape (reject) and window close requests are swallowed.
 */
#include "ui/onboarding/OnboardingSheet.hpp"

#include "app/AppModel.hpp"
#include "ui/onboarding/OnboardingView.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace penwright::ui {

OnboardingSheet::OnboardingSheet(ModelSignals& signals, QWidget* parent)
    : QDialog(parent), signals_(signals), view_(new OnboardingView(signals, this)) {
    setWindowTitle(uiText("Set up Penwright"));
    setAccessibleName(uiText("Set up Penwright"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Only data changes are checked, because the completed flag lives in the model data.
    connect(&signals_, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::data && completed()) {
            accept();
        }
    });
}

bool OnboardingSheet::completed() const {
    return signals_.model().data().onboardingCompleted;
}

void OnboardingSheet::reject() {
    if (completed()) {
        QDialog::reject();
    }
}

void OnboardingSheet::closeEvent(QCloseEvent* event) {
    if (completed()) {
        QDialog::closeEvent(event);
    } else {
        // Ignoring the event keeps the sheet on screen; only finishing the flow closes it.
        event->ignore();
    }
}

} // namespace penwright::ui
