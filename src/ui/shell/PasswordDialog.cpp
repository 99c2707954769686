/*
 * A dialog collects one password and hands it, once, to the answer callback. Unlock passes the
 * field's text as SecureBytes and then accepts. Cancel, Escape, closing the window or destruction
 * passes nothing. answerOnce clears the callback the first time it is used, so whichever path
 * comes first answers and the others do nothing.
 */
#include "ui/shell/PasswordDialog.hpp"

#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

// The field's text as bytes the caller owns; every other copy made on the way is overwritten.
SecureBytes takeText(QLineEdit& field) {
    QString text = field.text();
    field.setText(QString());
    QByteArray utf8 = text.toUtf8();
    SecureBytes bytes(std::span(reinterpret_cast<const std::uint8_t*>(utf8.constData()),
                                static_cast<std::size_t>(utf8.size())));
    // Both wipes use byte counts. utf8.size() is already in bytes, while text.size() counts QChar
    // units: eight characters mean 16 bytes wiped.
    wipeBytes(utf8.data(), static_cast<std::size_t>(utf8.size()));
    // The field let go of its text, so `text` owns it alone and data() does not copy it first.
    wipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    return bytes;
}

} // namespace

PasswordDialog::PasswordDialog(const std::string& reason, const std::string& cancelTitle,
                               const std::optional<std::string>& previousError, Answer answer,
                               QWidget* parent)
    : QDialog(parent), password_(new QLineEdit(this)), answer_(std::move(answer)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(uiText("Unlock Penwright"));
    setAccessibleName(uiText("Unlock Penwright"));
    setMinimumWidth(380);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(uiText(reason), this));
    // The earlier failure is shown only when there was one, in the error color below the reason.
    if (previousError) {
        QLabel* error = wrappedLabel(uiText(*previousError), this);
        error->setObjectName(QStringLiteral("passwordError"));
        QPalette palette = error->palette();
        palette.setColor(QPalette::WindowText, errorColor());
        error->setPalette(palette);
        layout->addWidget(error);
    }

    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(uiText("Login password"));
    password_->setAccessibleName(uiText("Login password"));
    layout->addWidget(password_);

    auto* buttons = new QDialogButtonBox(this);
    // Buttons are created without text and titled by setButtonTitle; the cancel button uses the
    // caller's title.
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    setButtonTitle(cancel, cancelTitle);
    QPushButton* unlockButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    setButtonTitle(unlockButton, "Unlock");
    unlockButton->setDefault(true);
    layout->addWidget(buttons);

    // Escape and the window's close button also go through QDialog::reject, so every way out
    // except Unlock ends in rejected and an empty answer.
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::unlock);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, [this] { answerOnce(std::nullopt); });
    password_->setFocus();
}

PasswordDialog::~PasswordDialog() {
    // Destroyed without an answer (the application quits): the question still gets one.
    answerOnce(std::nullopt);
}

void PasswordDialog::unlock() {
    // The answer is sent before accept(). accept emits accepted rather than rejected, and when the
    // dialog is deleted on close the destructor finds answer_ already null.
    answerOnce(takeText(*password_));
    accept();
}

void PasswordDialog::answerOnce(std::optional<SecureBytes> password) {
    // answer_ is set to null before the callback runs, so a callback that leads back here cannot
    // produce a second answer.
    if (Answer answer = std::exchange(answer_, nullptr)) {
        answer(std::move(password));
    }
}

void DialogPasswordPrompt::ask(const std::string& reason, const std::string& cancelTitle,
                               std::optional<std::string> previousError,
                               std::function<void(std::optional<SecureBytes>)> answer) {
    // The dialog has no parent and nothing keeps the pointer; it deletes itself on close.
    // Application modality blocks the other windows until the question is answered.
    auto* dialog = new PasswordDialog(reason, cancelTitle, previousError, std::move(answer));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace penwright::ui
