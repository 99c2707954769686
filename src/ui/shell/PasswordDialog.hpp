#pragma once

#include "app/PasswordPrompting.hpp"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;

namespace penwright::ui {

// Asks for the login password: why, the password (never shown), what went wrong last time, the
// cancel button and "Unlock". The password leaves the line edit once, on Unlock, into a wiping
// buffer; the line edit is emptied and the text it held overwritten. Closing the dialog any
// other way answers with nothing. Deletes itself when closed.
class PasswordDialog final : public QDialog {
    Q_OBJECT
public:
    using Answer = std::function<void(std::optional<SecureBytes>)>;

    PasswordDialog(const std::string& reason, const std::string& cancelTitle,
                   const std::optional<std::string>& previousError, Answer answer,
                   QWidget* parent = nullptr);
    ~PasswordDialog() override;

private:
    void unlock();
    void answerOnce(std::optional<SecureBytes> password);

    QLineEdit* password_;
    Answer answer_;
};

// The password prompt of the desktop program: one PasswordDialog per question.
class DialogPasswordPrompt final : public PasswordPrompting {
public:
    void ask(const std::string& reason, const std::string& cancelTitle,
             std::optional<std::string> previousError,
             std::function<void(std::optional<SecureBytes>)> answer) override;
};

} // namespace penwright::ui
