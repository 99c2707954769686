/*
 * Mirrors the permission center's last relaunch error as a window-modal warning box. At
 * construction and on each permission change, the error is read again. When an error is present,
 * the box is opened or its text updated; when there is none, the box is closed. Closing the box in
 * any way dismisses the error in the model.
 */
#include "ui/onboarding/RelaunchAlert.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QMessageBox>
#include <QPushButton>

namespace penwright::ui {

RelaunchAlert::RelaunchAlert(ModelSignals& signals, QWidget* window)
    : QObject(window), signals_(signals), window_(window) {
    connect(&signals_, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::permissions) {
            showError();
        }
    });
    showError();
}

void RelaunchAlert::showError() {
    const auto& error = signals_.model().permissions().lastRelaunchError();
    if (!error) {
        if (box_ != nullptr) {
            box_->close();
        }
        return;
    }
    const QString message =
        error->empty() ? uiText("Unknown relaunch error") : QString::fromStdString(*error);
    if (box_ == nullptr) {
        box_ = new QMessageBox(QMessageBox::Warning, uiText("Could not relaunch Penwright"),
                               QString(), QMessageBox::NoButton, window_);
        // The box is deleted on close and the QPointer then turns null, so the next error builds a
        // new box.
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setWindowModality(Qt::WindowModal);
        QPushButton* ok = box_->addButton(uiText("OK"), QMessageBox::AcceptRole);
        ok->setAccessibleName(uiText("OK"));
        box_->setEscapeButton(ok);
        // finished fires however the box closes, including when it is closed here because the
        // error is already gone.
        connect(box_, &QMessageBox::finished, this,
                [this] { signals_.model().permissions().dismissLastRelaunchError(); });
    }
    box_->setText(uiText("Could not relaunch Penwright"));
    box_->setInformativeText(message);
    // An open box only has its text updated, never opened twice.
    if (!box_->isVisible()) {
        box_->open();
    }
}

} // namespace penwright::ui
