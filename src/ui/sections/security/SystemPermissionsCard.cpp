/*
 * Builds a card of three permission rows (Accessibility, Screen Recording, Contacts), each wired
 * to a request on the model's PermissionCenter. refresh sets each row's state from that center.
 * The constructor lays the rows out and then calls refresh once, so the card already shows the
 * current state. Nothing here listens for permission changes, so whoever learns of one has to call
 * refresh. The Contacts request runs asynchronously and is handed to the card's TaskScope.
 */
#include "ui/sections/security/SystemPermissionsCard.hpp"

#include "app/AppModel.hpp"
#include "app/CapabilityReport.hpp"
#include "platform/TaskScope.hpp"
#include "ui/sections/security/CardHeading.hpp"
#include "ui/sections/security/PermissionRow.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Styles.hpp"

#include <QVBoxLayout>

namespace penwright::ui {

SystemPermissionsCard::SystemPermissionsCard(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), tasks_(std::make_unique<TaskScope>()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    card->content()->addLayout(
        cardHeading("System permissions", "hand.raised", brandColor(), card));
    PermissionCenter& permissions = model_.permissions();
    // The lambdas capture the PermissionCenter by reference, so the model must outlive this card.
    // Only Screen Recording passes a second action, which calls relaunch; the other two rows pass
    // an empty one.
    accessibility_ = new PermissionRow(
        "Accessibility", "Inspect and write recognized editable controls",
        [&permissions] { permissions.requestAccessibility(); }, {}, card);
    screenRecording_ = new PermissionRow(
        "Screen Recording", "Crop a small area around an unknown focused field for local OCR",
        [&permissions] { permissions.requestScreenRecording(); },
        [&permissions] { permissions.relaunch(); }, card);
    // The answer comes back through the permission's refresh; the result itself is not needed.
    contacts_ = new PermissionRow(
        "Contacts", "Optional, review-before-import profile setup",
        [this, &permissions] { tasks_->spawn(permissions.requestContacts()); }, {}, card);
    card->content()->addWidget(accessibility_);
    card->content()->addWidget(divider(card));
    card->content()->addWidget(screenRecording_);
    card->content()->addWidget(divider(card));
    card->content()->addWidget(contacts_);
    refresh();
}

SystemPermissionsCard::~SystemPermissionsCard() = default;

void SystemPermissionsCard::refresh() {
    const PermissionCenter& permissions = model_.permissions();
    // Accessibility and Contacts always pass true as the second argument. Screen Recording passes
    // screenRecordingReady() instead.
    accessibility_->setState(permissions.accessibility(), true);
    // Where the session gives no screen to read (Wayland), asking for it would do nothing.
    if (featureOffered(model_.session(), Feature::screenReading)) {
        screenRecording_->setState(permissions.screenRecording(),
                                   permissions.screenRecordingReady());
    } else {
        // This replaces whatever the permission itself reports: while the session does not offer
        // screen reading, the row shows unavailable whether or not the permission was granted.
        screenRecording_->setUnavailable();
    }
    contacts_->setState(permissions.contacts(), true);
}

} // namespace penwright::ui
