/*
 * Watches permission changes and, when Accessibility goes from not granted to granted, asks for
 * the hidden applications and shows one message naming them. wasGranted_ starts from the state at
 * construction, so a grant that already held then never shows the notice.
 */
#include "ui/shell/RestartNotice.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>

namespace penwright::ui {

RestartNotice::RestartNotice(ModelSignals& signals, HiddenApplications hidden, Window window,
                             QObject* parent)
    : QObject(parent), signals_(signals), hidden_(std::move(hidden)), window_(std::move(window)),
      wasGranted_(isGranted(signals.model().permissions().accessibility())) {
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::permissions) {
            refresh();
        }
    });
}

QString RestartNotice::text(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names) {
        list << QString::fromStdString(name);
    }
    // Names are joined with commas: {"a", "b"} gives "...fill them: a, b."
    return QStringLiteral("Restart these applications so that Penwright can read and fill "
                          "them: %1.")
        .arg(list.join(QStringLiteral(", ")));
}

void RestartNotice::refresh() {
    const bool granted = isGranted(signals_.model().permissions().accessibility());
    // Only the false-to-true edge counts. wasGranted_ is updated on every call, so revoking and
    // granting again shows the notice again.
    const bool turnedOn = granted && !wasGranted_;
    wasGranted_ = granted;
    // Nothing is shown when there is no callback, or while a notice is still open; the QPointer
    // turns null once that notice deletes itself.
    if (!turnedOn || !hidden_ || notice_) {
        return;
    }
    const auto names = hidden_();
    if (names.empty()) {
        return;
    }
    notice_ = new QMessageBox(QMessageBox::Information, uiText("Accessibility is on"), text(names),
                              QMessageBox::Ok, window_ ? window_() : nullptr);
    // Deleting on close clears notice_, which lets a later grant show a fresh notice.
    notice_->setAttribute(Qt::WA_DeleteOnClose);
    notice_->setAccessibleName(uiText("Accessibility is on"));
    notice_->button(QMessageBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    // open() returns at once instead of running a nested loop as exec() would.
    notice_->open();
}

} // namespace penwright::ui
