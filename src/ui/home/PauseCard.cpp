/*
 * Builds a card that is visible only while the model reports Penwright as paused. The card holds a
 * pause symbol, a headline, an explanation and a Resume button. refresh reads the model's paused
 * flag and shows or hides the whole widget. The constructor calls it once, and the shown code
 * makes no connection to model changes, so refresh must be called again whenever the paused state
 * changes.
 */
#include "ui/home/PauseCard.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {

// Zero outer margins let the card fill this widget, so hiding the widget hides the card with it.
PauseCard::PauseCard(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* symbol = new SymbolLabel({}, 30, card);
    symbol->setSymbol("pause.circle.fill", attentionColor());
    row->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* headline = new QLabel(uiText("Penwright is paused"), card);
    styleHeadline(headline);
    auto* detail = new QLabel(
        uiText("Clipboard capture, field inspection, OCR, autofill, and learning are all off."),
        card);
    detail->setWordWrap(true);
    styleSecondary(detail);
    texts->addWidget(headline);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    auto* resume = new QPushButton(card);
    setButtonTitle(resume, "Resume");
    styleProminent(resume);
    // Resume only clears the flag on the model; the card itself stays visible until refresh is
    // called again.
    connect(resume, &QPushButton::clicked, this, [this] { model_.setPaused(false); });
    row->addWidget(resume);
    card->content()->addLayout(row);
    refresh();
}

void PauseCard::refresh() {
    setVisible(model_.isPaused());
}

} // namespace penwright::ui
