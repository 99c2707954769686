/*
 * Paints each contact row by hand and gives every row the same fixed height. paint draws a rounded
 * highlight for hover or selection, a focus outline, the person symbol, then the name and the
 * detail line centred as one block. The texts come from the display role and
 * ContactListModel::detailRole.
 */
#include "ui/sections/profiles/ContactRowDelegate.hpp"

#include "ui/sections/profiles/ContactListModel.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/Styles.hpp"

#include <QPainter>
#include <QPainterPath>

namespace penwright::ui {
namespace {

constexpr int symbolSize = 22;

} // namespace

void ContactRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset 2 px at the sides and 1 px top and bottom so the highlights of adjacent rows do not
    // touch.
    const QRect row = option.rect.adjusted(2, 1, -2, -1);
    // The device's pixel ratio keeps the symbol sharp on high-density screens; without a device it
    // falls back to 1.0.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    if (selected || hovered) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row), 8, 8);
        // Selection is stronger (0.16) than hover (0.07) and wins when both apply.
        painter->fillPath(shape, translucent(accentColor(), selected ? 0.16 : 0.07));
    }
    if ((option.state & QStyle::State_HasFocus) != 0) {
        painter->setPen(QPen(translucent(accentColor(), 0.6), 1));
        // The half-pixel inset lays the 1-px pen on pixel centres inside the row.
        painter->drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

    const int centreY = row.center().y();
    const QPixmap symbol = symbolPixmap("person.crop.circle", symbolSize, accentColor(), ratio);
    if (!symbol.isNull()) {
        // Centred on the row: with centreY 100 and a 22-px symbol, its top is at 89.
        painter->drawPixmap(
            QRect(row.left() + 10, centreY - symbolSize / 2, symbolSize, symbolSize), symbol);
    }

    // Text starts 10 + 22 + 12 = 44 px past the row's left edge.
    const int left = row.left() + 10 + symbolSize + 12;
    // Clamped so a row narrower than the padding gives zero width rather than a negative one.
    const int width = std::max(0, row.right() - 10 - left);
    const QString detail = index.data(ContactListModel::detailRole).toString();
    QFont nameFont = option.font;
    nameFont.setWeight(QFont::Medium);
    QFont captionFont = option.font;
    captionFont.setPointSizeF(option.font.pointSizeF() * 0.85);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics captionMetrics(captionFont);
    // The block is the name's height, plus a 1-px gap and the caption's height when there is
    // detail; for heights 16 and 13 it is 30, so top is centreY − 15.
    const int textHeight =
        nameMetrics.height() + (detail.isEmpty() ? 0 : 1 + captionMetrics.height());
    const int top = centreY - textHeight / 2;
    const QColor text = option.palette.color(QPalette::Text);

    painter->setFont(nameFont);
    painter->setPen(text);
    painter->drawText(
        QRect(left, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    if (!detail.isEmpty()) {
        painter->setFont(captionFont);
        painter->setPen(translucent(text, 0.6));
        painter->drawText(
            QRect(left, top + nameMetrics.height() + 1, width, captionMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            captionMetrics.elidedText(detail, Qt::ElideRight, width));
    }
    painter->restore();
}

QSize ContactRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Width comes from the view; the height is always rowHeight (46), whatever the text.
    return {option.rect.width(), rowHeight};
}

} // namespace penwright::ui
