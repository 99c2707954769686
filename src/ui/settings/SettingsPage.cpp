/*
 * Lays out one settings tab as a scroll area around a single vertical column. addSection inserts
 * each heading and Card above the trailing stretch, so groups appear in call order. The row and
 * note helpers append into a card's content layout.
 */
#include "ui/settings/SettingsPage.hpp"

#include "ui/widgets/Card.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

SettingsPage::SettingsPage(QWidget* parent)
    : QScrollArea(parent), page_(new QWidget(this)), column_(new QVBoxLayout(page_)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleThinScrollBar(this);
    column_->setContentsMargins(20, 16, 20, 16);
    column_->setSpacing(6);
    // This stretch stays the column's last item for the page's life, and addSection counts on that
    // when it inserts before it.
    column_->addStretch(1);
    setWidget(page_);
}

Card* SettingsPage::addSection(std::string_view title) {
    // Before the stretch that keeps the groups at the top.
    int at = column_->count() - 1;
    // Example: a fresh column holds only the stretch, so count is 1, at is 0 and no spacing goes
    // in before the first group. For a later group, at is positive, so 10 px of space goes in
    // first and the heading moves one slot down.
    if (at > 0) {
        column_->insertSpacing(at++, 10);
    }
    if (!title.empty()) {
        auto* heading = new QLabel(uiText(title), page_);
        QFont semibold = heading->font();
        semibold.setWeight(QFont::DemiBold);
        heading->setFont(semibold);
        column_->insertWidget(at++, heading);
    }
    auto* card = new Card(page_);
    column_->insertWidget(at, card);
    return card;
}

QLabel* SettingsPage::addValueRow(Card* card, std::string_view title) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* label = new QLabel(uiText(title), card);
    auto* value = new QLabel(card);
    value->setAccessibleName(uiText(title));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setWordWrap(true);
    styleSecondary(value);
    row->addWidget(label, 0, Qt::AlignTop);
    row->addWidget(value, 1);
    card->content()->addLayout(row);
    return value;
}

QLabel* SettingsPage::addNote(Card* card, std::string_view text) {
    auto* note = new QLabel(uiText(text), card);
    note->setWordWrap(true);
    styleCaption(note);
    card->content()->addWidget(note);
    return note;
}

} // namespace penwright::ui
