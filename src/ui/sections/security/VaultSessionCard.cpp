/*
 * Shows how the vault is kept and whether this session has it unlocked, with a button to lock and
 * one to unlock. The constructor builds the fixed description and the status row. It wires "Lock
 * now" to the authenticator's lock and "Unlock" to the model's unlockPrivateArchive. refresh reads
 * isUnlocked and switches the symbol, the text and which of the two buttons is shown. The button
 * handlers do not refresh the card themselves, so after a lock or unlock the owner must call
 * refresh for the card to follow.
 */
#include "ui/sections/security/VaultSessionCard.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/security/CardHeading.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {

// The symbol starts empty. The refresh at the end of the constructor gives it the real symbol and
// color before the card is ever shown.
VaultSessionCard::VaultSessionCard(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals), sessionSymbol_(new SymbolLabel({}, 18, this)),
      session_(new QLabel(this)), lock_(new QPushButton(this)), unlock_(new QPushButton(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    card->content()->addLayout(cardHeading(
        "Encrypted local vault", "externaldrive.fill.badge.checkmark", brandColor(), card));
    auto* about = new QLabel(
        uiText("Profiles, clipboard history, pins, learned mappings, and activity receipts are "
               "encrypted with AES-GCM. The key is held in the macOS Keychain and is marked This "
               "Device Only."),
        card);
    about->setWordWrap(true);
    styleSecondary(about);
    card->content()->addWidget(about);
    card->content()->addWidget(divider(card));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(sessionSymbol_, 0, Qt::AlignVCenter);
    session_->setAccessibleName(uiText("Vault session"));
    row->addWidget(session_, 1);
    setButtonTitle(lock_, "Lock now");
    styleBordered(lock_);
    setButtonTitle(unlock_, "Unlock");
    styleProminent(unlock_);
    AppModel& model = signals.model();
    // The model is captured by reference, so both handlers rely on the AppModel outliving this
    // card.
    connect(lock_, &QPushButton::clicked, this, [&model] { model.authenticator().lock(); });
    connect(unlock_, &QPushButton::clicked, this, [&model] { model.unlockPrivateArchive(); });
    row->addWidget(lock_);
    row->addWidget(unlock_);
    card->content()->addLayout(row);
    refresh();
}

void VaultSessionCard::refresh() {
    const bool unlocked = signals_.model().authenticator().isUnlocked();
    sessionSymbol_->setSymbol(unlocked ? "lock.open.fill" : "lock.fill",
                              unlocked ? successColor() : attentionColor());
    setLabelValue(*session_,
                  uiText(unlocked ? "Vault unlocked for this session" : "Vault editing is locked"));
    // Exactly one of the two buttons is visible at a time. Unlocked shows "Lock now"; locked shows
    // "Unlock".
    lock_->setVisible(unlocked);
    unlock_->setVisible(!unlocked);
}

} // namespace penwright::ui
