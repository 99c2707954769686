/*
 * Builds a warning message box that deletes itself on close, with a destructive confirm button and
 * Cancel as the default, and runs the callback only when the confirm button is clicked.
 */
#include "ui/settings/Confirmation.hpp"

#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QMessageBox>
#include <QPushButton>

namespace penwright::ui {

QMessageBox* openConfirmation(QWidget* parent, const ConfirmationText& text,
                              std::function<void()> confirmed) {
    auto* box = new QMessageBox(parent);
    // Because the box deletes itself on close, the pointer returned to the caller is valid only
    // until the box closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(uiText("Penwright"));
    box->setText(uiText(text.question));
    box->setAccessibleName(uiText(text.question));
    if (!text.detail.empty()) {
        box->setInformativeText(uiText(text.detail));
    }
    auto* confirm = box->addButton(QString(), QMessageBox::DestructiveRole);
    setButtonTitle(confirm, text.confirm);
    auto* cancel = box->addButton(QString(), QMessageBox::RejectRole);
    setButtonTitle(cancel, "Cancel");
    // Return must not destroy data by accident.
    box->setDefaultButton(cancel);
    // With box as the context object, the connection and the moved-in callback go away with the
    // box. Clicks on Cancel, or any button other than confirm, are ignored.
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [confirm, confirmed = std::move(confirmed)](QAbstractButton* clicked) {
                         if (clicked == confirm) {
                             confirmed();
                         }
                     });
    // open() shows the box and returns at once. Its result arrives only through buttonClicked.
    box->open();
    return box;
}

} // namespace penwright::ui
