/*
 * Lays out a page's title row: the symbol at 34 pixels aligned to the top, then a column with an
 * enlarged bold title over a wrapped subtitle in the placeholder colour; the column takes the
 * remaining width.
 */
#include "ui/widgets/PageHeader.hpp"

#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

PageHeader::PageHeader(std::string_view title, std::string_view subtitle,
                       std::string_view systemImage, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(symbolIcon(systemImage).pixmap(34, 34));
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(uiText(title), this);
    QFont big = titleLabel->font();
    // Scaled from the inherited point size so the title follows the user's font settings: a 10 pt
    // default gives a 17 pt title.
    big.setPointSizeF(big.pointSizeF() * 1.7);
    big.setBold(true);
    titleLabel->setFont(big);
    titleLabel->setAccessibleName(uiText(title));
    auto* subtitleLabel = new QLabel(uiText(subtitle), this);
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    setAccessibleName(uiText(title));
}

} // namespace penwright::ui
