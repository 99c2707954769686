/*
 * Paints one candidate row. It draws a rounded highlight when the row is selected or hovered, the
 * field type symbol at the left, and a return symbol with an optional pin at the right. Between
 * them go two elided lines: the shown value and the detail caption. Everything is read through the
 * model's roles, and every row gets the same fixed height.
 */
#include "ui/panels/CandidateRowDelegate.hpp"

#include "ui/panels/CandidateListModel.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/Styles.hpp"

#include <QPainter>
#include <QPainterPath>

namespace penwright::ui::panels {
namespace {

constexpr int symbolSize = 20;
constexpr int pinSize = 14;
constexpr int returnSize = 13;

void drawSymbol(QPainter* painter, const QPixmap& symbol, int x, int centreY, int size) {
    if (!symbol.isNull()) {
        painter->drawPixmap(QRect(x, centreY - size / 2, size, size), symbol);
    }
}

} // namespace

void CandidateRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An inset of 2 pixels at the sides and 1 pixel at top and bottom keeps the highlights of
    // neighbouring rows apart.
    const QRect row = option.rect.adjusted(2, 1, -2, -1);
    // Falls back to a ratio of 1.0 when the painter has no device.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    if (selected || hovered) {
        // Selection draws a stronger tint (0.16) than hovering (0.07).
        const QColor fill = translucent(accentColor(), selected ? 0.16 : 0.07);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row), 8, 8);
        painter->fillPath(shape, fill);
    }

    const int centreY = row.center().y();
    const QColor text = option.palette.color(QPalette::Text);
    drawSymbol(painter,
               symbolPixmap(index.data(CandidateListModel::symbolRole).toString().toStdString(),
                            symbolSize, accentColor(), ratio),
               row.left() + 12, centreY, symbolSize);

    // Right edge: the return symbol, and the pin before it.
    int right = row.right() - 12;
    drawSymbol(painter, symbolPixmap("return", returnSize, translucent(text, 0.35), ratio),
               right - returnSize, centreY, returnSize);
    // right moves left past each drawn symbol plus a 10-pixel gap. For example, with row.right()
    // at 400, the return symbol fills 375..388 and right becomes 365; the pin then fills 351..365
    // and right becomes 341.
    right -= returnSize + 10;
    if (index.data(CandidateListModel::pinnedRole).toBool()) {
        drawSymbol(painter, symbolPixmap("pin.fill", pinSize, attentionColor(), ratio),
                   right - pinSize, centreY, pinSize);
        right -= pinSize + 10;
    }

    // The text starts 12 pixels after the 20-pixel type symbol, which itself sits 12 pixels in: 44
    // pixels from the row's left.
    const int left = row.left() + 12 + symbolSize + 12;
    // Clamped at zero, so a very narrow row elides everything instead of passing a negative width.
    const int width = std::max(0, right - left);
    QFont valueFont = option.font;
    QFont captionFont = option.font;
    captionFont.setPointSizeF(option.font.pointSizeF() * 0.85);
    const QFontMetrics valueMetrics(valueFont);
    const QFontMetrics captionMetrics(captionFont);
    // The two lines and a 1-pixel gap are centred together on the row's middle.
    const int textHeight = valueMetrics.height() + 1 + captionMetrics.height();
    const int top = centreY - textHeight / 2;

    painter->setFont(valueFont);
    painter->setPen(text);
    painter->drawText(
        QRect(left, top, width, valueMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        valueMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(captionFont);
    painter->setPen(translucent(text, 0.6));
    painter->drawText(
        QRect(left, top + valueMetrics.height() + 1, width, captionMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(index.data(CandidateListModel::detailRole).toString(),
                                  Qt::ElideRight, width));
    painter->restore();
}

QSize CandidateRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The width follows the view; the height is the class's fixed rowHeight, whatever the text.
    return {option.rect.width(), rowHeight};
}

} // namespace penwright::ui::panels
