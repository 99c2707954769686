/*
 * Builds a card with three permission badges and the buttons for whatever is still missing. The
 * constructor creates the badges from the permission center's current states. refresh pushes the
 * latest states into those same badges and decides which of the two buttons show. Grant Access
 * asks the permission center to request accessibility, and Quit & Relaunch asks it to relaunch.
 * Neither button updates the card; refresh must run again for the card to reflect the result.
 */
#include "ui/home/PermissionsCard.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/PermissionBadge.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {

PermissionsCard::PermissionsCard(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);

    auto* heading = new QHBoxLayout;
    auto* headline = new QLabel(uiText("Permissions"), card);
    styleHeadline(headline);
    auto* caption =
        new QLabel(uiText("Screen capture is only used as a narrow, in-memory fallback."), card);
    styleCaption(caption);
    heading->addWidget(headline);
    heading->addStretch(1);
    heading->addWidget(caption);
    card->content()->addLayout(heading);

    PermissionCenter& permissions = model_.permissions();
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Accessibility and contacts always pass true as the badge's readiness argument; only screen
    // recording passes its real readiness flag.
    accessibility_ = new PermissionBadge("Accessibility", permissions.accessibility(),
                                         "figure.wave", true, card);
    screenRecording_ = new PermissionBadge("Screen Recording", permissions.screenRecording(),
                                           "rectangle.dashed.badge.record",
                                           permissions.screenRecordingReady(), card);
    contacts_ = new PermissionBadge("Contacts", permissions.contacts(),
                                    "person.crop.circle.badge.questionmark", true, card);
    row->addWidget(accessibility_);
    row->addWidget(screenRecording_);
    row->addWidget(contacts_);
    row->addStretch(1);
    grantAccess_ = new QPushButton(card);
    setButtonTitle(grantAccess_, "Grant Access");
    styleProminent(grantAccess_);
    relaunch_ = new QPushButton(card);
    setButtonTitle(relaunch_, "Quit & Relaunch");
    styleBordered(relaunch_);
    connect(grantAccess_, &QPushButton::clicked, this,
            [this] { model_.permissions().requestAccessibility(); });
    connect(relaunch_, &QPushButton::clicked, this, [this] { model_.permissions().relaunch(); });
    row->addWidget(grantAccess_);
    row->addWidget(relaunch_);
    card->content()->addLayout(row);
    // Sets the two buttons' visibility, which the constructor otherwise leaves at Qt's default
    // (visible).
    refresh();
}

void PermissionsCard::refresh() {
    PermissionCenter& permissions = model_.permissions();
    accessibility_->setState(permissions.accessibility(), true);
    screenRecording_->setState(permissions.screenRecording(), permissions.screenRecordingReady());
    contacts_->setState(permissions.contacts(), true);
    // Grant Access shows only while accessibility is not granted.
    grantAccess_->setVisible(!isGranted(permissions.accessibility()));
    // Relaunch shows only for a grant that has not yet taken effect. Granted and not ready shows
    // it; granted and ready hides it; not granted hides it whatever the ready flag says.
    relaunch_->setVisible(isGranted(permissions.screenRecording()) &&
                          !permissions.screenRecordingReady());
}

} // namespace penwright::ui
