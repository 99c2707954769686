#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QWidget;

namespace penwright::ui {

class ModelSignals;

// Shows a failed relaunch as an alert over `window` for as long as the model keeps the error;
// its "OK" clears the error.
class RelaunchAlert final : public QObject {
    Q_OBJECT
public:
    RelaunchAlert(ModelSignals& signals, QWidget* window);

    // The alert on screen, if any (tests).
    QMessageBox* box() const { return box_; }

private:
    void showError();

    ModelSignals& signals_;
    QWidget* window_;
    QPointer<QMessageBox> box_;
};

} // namespace penwright::ui
