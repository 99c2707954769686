#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace penwright {
class AppModel;
struct ContactSummary;
} // namespace penwright

namespace penwright::ui {

struct OnboardingState;

// Optionally starts the Personal profile from one address-book entry: load, pick, review,
// apply. Applying changes only the flow's Personal profile, never the vault.
class ContactsStep final : public QWidget {
    Q_OBJECT
public:
    ContactsStep(AppModel& model, OnboardingState& state, QWidget* parent);

    // Reads the loaded contacts and the load error again.
    void showContacts();

Q_SIGNALS:
    // The flow's Personal profile was replaced by a contact's values.
    void personalReplaced();

private:
    const ContactSummary* selectedContact() const;
    void showSelection();
    void applySelected();

    AppModel& model_;
    OnboardingState& state_;
    QPushButton* loadButton_;
    QLabel* error_;
    QWidget* pickerRow_;
    QComboBox* picker_;
    QWidget* review_;
    QLabel* name_;
    QLabel* email_;
    QLabel* phone_;
    QLabel* company_;
};

} // namespace penwright::ui
