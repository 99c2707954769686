/*
 * Lets the user pick one loaded contact, review its name, e-mail, phone and company, and copy them
 * into the onboarding state's Personal profile. The choice is kept only as an ID in the shared
 * OnboardingState, and selectedContact looks it up in the model's current list each time. This
 * keeps the review and the picker consistent after a reload. The load button only starts a load on
 * the model, so showContacts must be called again once the list or error has changed. Applying
 * replaces the state's Personal profile and emits personalReplaced.
 */
#include "ui/onboarding/ContactsStep.hpp"

#include "app/AppModel.hpp"
#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/onboarding/OnboardingState.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace penwright::ui {
namespace {

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// A contact as the picker lists it: its name, and the e-mail address that tells two people of
// the same name apart.
QString pickerText(const ContactSummary& contact) {
    QString text = qText(contact.displayName);
    if (!contact.email.empty()) {
        // A contact with an empty e-mail shows its name alone, with no trailing separator.
        text += QStringLiteral(" \u00B7 ") + qText(contact.email);
    }
    return text;
}

// Review values can be selected with the mouse for copying, and long values wrap instead of
// widening the card.
QLabel* reviewValue(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

void showReviewValue(QLabel* label, const std::string& value) {
    // A missing field gets placeholder text in the placeholder colour, so it cannot be mistaken
    // for a real value.
    if (value.empty()) {
        label->setText(uiText("Not in this contact"));
        label->setForegroundRole(QPalette::PlaceholderText);
    } else {
        label->setText(qText(value));
        label->setForegroundRole(QPalette::WindowText);
    }
}

} // namespace

ContactsStep::ContactsStep(AppModel& model, OnboardingState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    QVBoxLayout* layout = stepLayout(this);
    layout->addWidget(stepTitle("Start from Contacts (optional)", this));
    layout->addWidget(bodyText("Choose a contact, review what is available, then explicitly "
                               "apply it to Personal. Nothing is imported silently.",
                               this));

    // The button's title is set in showContacts: Load when no contacts are held, Refresh
    // otherwise.
    loadButton_ = new QPushButton(symbolIcon("person.crop.circle.badge.plus"), QString(), this);
    loadButton_->setIconSize(QSize(18, 18));
    loadButton_->setMinimumWidth(170);
    styleBordered(loadButton_);
    layout->addWidget(loadButton_, 0, Qt::AlignLeft);
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    // The error text is coloured through the palette's window-text role, not through a style
    // sheet.
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, errorColor());
    error_->setPalette(errorPalette);
    layout->addWidget(error_);

    pickerRow_ = new QWidget(this);
    auto* pickerLayout = new QFormLayout(pickerRow_);
    pickerLayout->setContentsMargins(0, 6, 0, 0);
    picker_ = new QComboBox(pickerRow_);
    picker_->setAccessibleName(uiText("Contact"));
    picker_->setMinimumWidth(320);
    pickerLayout->addRow(strongText("Contact", pickerRow_), picker_);
    layout->addWidget(pickerRow_);

    auto* review = new Card(this);
    review_ = review;
    review->content()->addWidget(strongText("Review before applying", review));
    auto* fields = new QFormLayout;
    fields->setHorizontalSpacing(18);
    fields->setVerticalSpacing(8);
    name_ = reviewValue(review);
    email_ = reviewValue(review);
    phone_ = reviewValue(review);
    company_ = reviewValue(review);
    fields->addRow(secondaryText("Name", review), name_);
    fields->addRow(secondaryText("Email", review), email_);
    fields->addRow(secondaryText("Phone", review), phone_);
    fields->addRow(secondaryText("Company", review), company_);
    review->content()->addLayout(fields);
    auto* apply = new QPushButton(review);
    setButtonTitle(apply, "Apply Reviewed Values");
    styleProminent(apply);
    review->content()->addWidget(apply, 0, Qt::AlignRight);
    layout->addWidget(review_);
    layout->addStretch(1);

    connect(loadButton_, &QPushButton::clicked, this, [this] { model_.startLoadContacts(); });
    connect(picker_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is the "Choose a contact…" item, which carries no data, so its QVariant is
        // invalid and the selection becomes empty.
        const QVariant id = picker_->itemData(index);
        state_.selectedContactID =
            id.isValid() ? std::optional<std::string>(id.toString().toStdString()) : std::nullopt;
        showSelection();
    });
    connect(apply, &QPushButton::clicked, this, &ContactsStep::applySelected);
    // Fills the picker, button title and error line once, so the step is correct before any load
    // finishes.
    showContacts();
}

const ContactSummary* ContactsStep::selectedContact() const {
    // Returns null when nothing is chosen, or when the chosen ID is no longer in the model's list.
    if (!state_.selectedContactID) {
        return nullptr;
    }
    const auto& contacts = model_.contacts();
    const auto found =
        std::find_if(contacts.begin(), contacts.end(), [&](const ContactSummary& contact) {
            return contact.id == *state_.selectedContactID;
        });
    return found == contacts.end() ? nullptr : &*found;
}

void ContactsStep::showContacts() {
    const auto& contacts = model_.contacts();
    const char* load = contacts.empty() ? "Load Contacts" : "Refresh Contacts";
    setButtonTitle(loadButton_, load);
    const auto& error = model_.contactsError();
    error_->setText(error ? qText(*error) : QString());
    // The error line is hidden entirely when the model reports no error.
    error_->setVisible(error.has_value());

    // A selection the new list no longer holds falls back to "Choose a contact…".
    if (selectedContact() == nullptr) {
        state_.selectedContactID.reset();
    }
    {
        // Without the blocker, clear() would drop the index to -1 and the signal handler would
        // wipe the selection before the rebuilt list could restore it.
        const QSignalBlocker blocker(picker_);
        picker_->clear();
        picker_->addItem(uiText("Choose a contact\u2026"));
        int selected = 0;
        for (const ContactSummary& contact : contacts) {
            picker_->addItem(pickerText(contact), qText(contact.id));
            if (state_.selectedContactID == contact.id) {
                // The placeholder occupies index 0, so each contact sits one above its list
                // position; the second contact, for example, lands at index 2.
                selected = picker_->count() - 1;
            }
        }
        picker_->setCurrentIndex(selected);
    }
    pickerRow_->setVisible(!contacts.empty());
    // Called explicitly because the blocked picker emitted nothing while it was rebuilt.
    showSelection();
}

void ContactsStep::showSelection() {
    const ContactSummary* contact = selectedContact();
    // The review card is hidden while no contact is chosen, which also hides its Apply button.
    review_->setVisible(contact != nullptr);
    if (contact == nullptr) {
        return;
    }
    showReviewValue(name_, contact->displayName);
    showReviewValue(email_, contact->email);
    showReviewValue(phone_, contact->phone);
    showReviewValue(company_, contact->company);
}

void ContactsStep::applySelected() {
    const ContactSummary* contact = selectedContact();
    if (contact == nullptr) {
        return;
    }
    // applying receives the current Personal profile and the model's clock and returns the
    // replacement, which overwrites the whole profile in the flow state.
    state_.personal = contact->applying(state_.personal, model_.now());
    // Lets other parts of the flow re-read the replaced Personal profile.
    Q_EMIT personalReplaced();
}

} // namespace penwright::ui
