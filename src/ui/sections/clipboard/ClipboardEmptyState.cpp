/*
 * Lays out a centred placeholder: a symbol, an enlarged bold title and a wrapped secondary
 * message. The stretches (1 above, 2 below) place the group above the middle. The widget is built
 * empty; setContent fills all three parts and can be called again to change them.
 */
#include "ui/sections/clipboard/ClipboardEmptyState.hpp"

#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

ClipboardEmptyState::ClipboardEmptyState(QWidget* parent)
    : QWidget(parent), symbol_(new SymbolLabel({}, 44, this)), title_(new QLabel(this)),
      message_(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    QFont bold = title_->font();
    // The title is 1.25 times the label's default point size, and bold.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    bold.setBold(true);
    title_->setFont(bold);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    styleSecondary(message_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    column->addWidget(message_);
    // Twice the stretch below as above, so the spare height splits one third above, two thirds
    // below.
    column->addStretch(2);
}

void ClipboardEmptyState::setContent(std::string_view symbol, std::string_view title,
                                     std::string_view message) {
    // The tint is read from the palette when setContent runs: the text colour at 0.4 opacity.
    symbol_->setSymbol(symbol, translucent(palette().color(QPalette::Text), 0.4));
    title_->setText(uiText(title));
    // Each label's accessible name is set to the same text it shows.
    title_->setAccessibleName(uiText(title));
    message_->setText(uiText(message));
    message_->setAccessibleName(uiText(message));
}

} // namespace penwright::ui
