/*
 * Assembles the security screen as a scrolling column of cards: a warning card, the vault session,
 * the system permissions, desktop support and a fixed list of privacy boundaries. Every model
 * change, of any kind, refreshes the vault and permission cards and shows or hides the warning
 * from the model's errors. The desktop and boundaries cards are built once and are not refreshed
 * here.
 */
#include "ui/sections/security/SecurityContent.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/ScrollingPage.hpp"
#include "ui/sections/security/CardHeading.hpp"
#include "ui/sections/security/DesktopSupportCard.hpp"
#include "ui/sections/security/SystemPermissionsCard.hpp"
#include "ui/sections/security/VaultSessionCard.hpp"
#include "ui/shell/AppSection.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace penwright::ui {
namespace {

// Fixed texts, each shown as its own checked row in the boundaries card.
constexpr std::array boundaries{
    "No networking, cloud processing, browser extension, LLM, analytics, or telemetry",
    "No screenshots or OCR images written to disk",
    "No automatic overwrite, form submit, purchase, subscription, consent, or authorization",
    "Pause disables clipboard capture, field inspection, OCR, autofill, and learning together",
    "Internal clipboard writes are suppressed and the previous pasteboard is restored",
};

// Built once; nothing in this card changes after construction.
Card* boundariesCard(QWidget* parent) {
    auto* card = new Card(parent);
    card->content()->addLayout(
        cardHeading("Hard privacy boundaries", "checkmark.shield", brandColor(), card));
    for (const char* boundary : boundaries) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new SymbolLabel({}, 16, card);
        symbol->setSymbol("checkmark.shield", successColor());
        auto* text = new QLabel(uiText(boundary), card);
        text->setWordWrap(true);
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        card->content()->addLayout(row);
    }
    return card;
}

} // namespace

SecurityContent::SecurityContent(ModelSignals& signals, QWidget* parent)
    : QScrollArea(parent), signals_(signals) {
    const ScrollingPage screen = makeScrollingPage(*this, AppSection::security);
    QWidget* page = screen.page;
    QVBoxLayout* column = screen.column;

    warning_ = new Card(page);
    warning_->content()->addLayout(
        cardHeading("Vault warning", "exclamationmark.triangle.fill", attentionColor(), warning_));
    warningText_ = new QLabel(warning_);
    warningText_->setWordWrap(true);
    // Selectable with the mouse, so the error text can be copied.
    warningText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warningText_->setAccessibleName(uiText("Vault warning"));
    warning_->content()->addWidget(warningText_);
    warning_->setAccessibleName(uiText("Vault warning"));

    vault_ = new VaultSessionCard(signals, page);
    permissions_ = new SystemPermissionsCard(signals.model(), page);
    // A failure goes first, where it cannot be scrolled past.
    column->addWidget(warning_);
    column->addWidget(vault_);
    column->addWidget(permissions_);
    column->addWidget(new DesktopSupportCard(signals, page));
    column->addWidget(boundariesCard(page));
    column->addStretch(1);

    // Unlike the profiles screen, this screen refreshes on every kind of change, not only data.
    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
    // The first refresh sets the warning's visibility before the screen is first shown.
    refresh();
}

QWidget* SecurityContent::vaultWarning() const {
    return warning_;
}

void SecurityContent::refresh() {
    const AppModel& model = signals_.model();
    vault_->refresh();
    permissions_->refresh();
    // The vault's failure first; the store's alone is a login-item or erase failure.
    const auto& error = model.vaultError() ? model.vaultError() : model.storeError();
    setLabelValue(*warningText_, error ? uiText(*error) : QString());
    // Hidden when there is no error, so the card takes no room.
    warning_->setVisible(error.has_value());
}

} // namespace penwright::ui
