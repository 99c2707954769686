/*
 * Paints one activity row by hand from the list model's roles. Every row but the first gets a
 * hairline above it. The action's symbol is tinted by tintRole, and the time is drawn
 * right-aligned in a smaller caption font. The result sits over the optional detail, both elided
 * to the width left between the symbol and the time. sizeHint gives every row the same fixed
 * height, whatever its content.
 */
#include "ui/sections/activity/ActivityRowDelegate.hpp"

#include "ui/sections/activity/ActivityListModel.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/Styles.hpp"

#include <QPainter>
#include <algorithm>

namespace penwright::ui {
namespace {

constexpr int symbolSize = 20;
constexpr int padding = 12;

} // namespace

void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The row is inset 2 px at the sides and 1 px top and bottom. The hairline below is drawn on
    // option.rect's own top edge, outside this inset.
    const QRect row = option.rect.adjusted(2, 1, -2, -1);
    // The pixmap is rendered at the device's pixel ratio so it stays sharp on high-density
    // screens. The ratio falls back to 1 when the painter has no device.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QColor text = option.palette.color(QPalette::Text);
    const QColor secondary = option.palette.color(QPalette::PlaceholderText);

    // Rows are separated by a hairline, not by alternating fills.
    if (index.row() > 0) {
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(row.left() + padding, option.rect.top(), row.right() - padding,
                          option.rect.top());
    }

    const int centreY = row.center().y();
    QColor tint = index.data(ActivityListModel::tintRole).value<QColor>();
    // The model returns an invalid colour for skipped rows; it means the palette's placeholder
    // (secondary) colour.
    if (!tint.isValid()) {
        tint = secondary;
    }
    const QPixmap symbol =
        symbolPixmap(index.data(ActivityListModel::symbolRole).toString().toStdString(), symbolSize,
                     tint, ratio);
    if (!symbol.isNull()) {
        painter->drawPixmap(
            QRect(row.left() + padding, centreY - symbolSize / 2, symbolSize, symbolSize), symbol);
    }

    QFont captionFont = option.font;
    captionFont.setPointSizeF(option.font.pointSizeF() * 0.9);
    const QFontMetrics captionMetrics(captionFont);
    const QString time = index.data(ActivityListModel::timeRole).toString();
    // The time is measured first because the text column gets only the space it leaves.
    const int timeWidth = captionMetrics.horizontalAdvance(time);
    const int right = row.right() - padding;
    painter->setFont(captionFont);
    painter->setPen(secondary);
    painter->drawText(QRect(right - timeWidth, row.top(), timeWidth, row.height()),
                      Qt::AlignRight | Qt::AlignVCenter, time);

    const int left = row.left() + padding + symbolSize + padding;
    // For example, a 400 px option rect from x = 0 gives row right 397, so right = 385 and left =
    // 2 + 12 + 20 + 12 = 46. With a 60 px time, the width is 385 − 60 − 12 − 46 = 267. A row too
    // narrow for this clamps to 0.
    const int width = std::max(0, right - timeWidth - padding - left);
    QFont resultFont = option.font;
    resultFont.setWeight(QFont::Medium);
    const QFontMetrics resultMetrics(resultFont);
    const QString detail = index.data(ActivityListModel::detailRole).toString();
    // The block is the result line, plus a 2 px gap and a caption line when there is a detail.
    // Centring it on centreY keeps a one-line row vertically centred too.
    const int textHeight =
        resultMetrics.height() + (detail.isEmpty() ? 0 : 2 + captionMetrics.height());
    const int top = centreY - textHeight / 2;

    painter->setFont(resultFont);
    painter->setPen(text);
    painter->drawText(
        QRect(left, top, width, resultMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        resultMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    if (!detail.isEmpty()) {
        painter->setFont(captionFont);
        painter->setPen(secondary);
        painter->drawText(
            QRect(left, top + resultMetrics.height() + 2, width, captionMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            captionMetrics.elidedText(detail, Qt::ElideRight, width));
    }
    // Undoes the font, pen and antialiasing changes so later items paint with the view's own
    // settings.
    painter->restore();
}

// Fixed height, independent of content, so the view can treat every item as the same size.
QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

} // namespace penwright::ui
