/*
 * Paints each learned-mapping row by hand. A separator line is drawn above every row but the
 * first. A rounded capsule holding a tag icon and the scope sits at the trailing edge. On the
 * left, the hint sits above "→ meaning", both elided to the width left of the capsule. sizeHint
 * gives every row the fixed rowHeight.
 */
#include "ui/sections/learning/LearnedMappingDelegate.hpp"

#include "ui/sections/learning/LearnedMappingListModel.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/Styles.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace penwright::ui {
namespace {

constexpr int padding = 12;
constexpr int tagSize = 12;

} // namespace

void LearnedMappingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The row is inset 2 px at each side and 1 px at the top and bottom.
    const QRect row = option.rect.adjusted(2, 1, -2, -1);
    // The tag pixmap is drawn at the device's pixel ratio so it stays sharp on high-density
    // screens; 1.0 is used without a device.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QColor text = option.palette.color(QPalette::Text);
    const QColor secondary = option.palette.color(QPalette::PlaceholderText);

    if (index.row() > 0) {
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(row.left() + padding, option.rect.top(), row.right() - padding,
                          option.rect.top());
    }

    QFont captionFont = option.font;
    captionFont.setPointSizeF(option.font.pointSizeF() * 0.9);
    const QFontMetrics captionMetrics(captionFont);

    // The scope as a capsule with its tag, before the delete button.
    const int right = row.right() - trailingGap;
    const QString scope = index.data(LearnedMappingListModel::scopeRole).toString();
    // Rounded up: elidedText() shortens a text given exactly its rounded-down advance.
    const int scopeAdvance =
        static_cast<int>(std::ceil(QFontMetricsF(captionFont).horizontalAdvance(scope))) + 1;
    // Capped at a third of the row: a 300 px scope in a 600 px row gets 200 px and is elided in
    // the middle.
    const int scopeTextWidth = std::min(scopeAdvance, row.width() / 3);
    // Left padding 8, tag 12, gap 5, text, right padding 10: with an 80 px scope the capsule is
    // 115 px wide.
    const int capsuleWidth = 8 + tagSize + 5 + scopeTextWidth + 10;
    const int capsuleHeight = captionMetrics.height() + 6;
    const QRect capsule(right - capsuleWidth, row.center().y() - capsuleHeight / 2, capsuleWidth,
                        capsuleHeight);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(capsule), capsuleHeight / 2.0, capsuleHeight / 2.0);
    painter->fillPath(shape, translucent(brandColor(), 0.1));
    const QPixmap tag = symbolPixmap("tag.fill", tagSize, brandColor(), ratio);
    if (!tag.isNull()) {
        painter->drawPixmap(
            QRect(capsule.left() + 8, capsule.center().y() - tagSize / 2, tagSize, tagSize), tag);
    }
    painter->setFont(captionFont);
    painter->setPen(text);
    painter->drawText(
        QRect(capsule.left() + 8 + tagSize + 5, capsule.top(), scopeTextWidth, capsule.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(scope, Qt::ElideMiddle, scopeTextWidth));

    const int left = row.left() + padding;
    // Clamped to 0 when the capsule leaves no room on the left.
    const int width = std::max(0, capsule.left() - padding - left);
    QFont hintFont = option.font;
    hintFont.setWeight(QFont::Medium);
    const QFontMetrics hintMetrics(hintFont);
    // Centres the two-line block (hint, 2 px gap, caption) on the row's middle.
    const int top = row.center().y() - (hintMetrics.height() + 2 + captionMetrics.height()) / 2;
    painter->setFont(hintFont);
    painter->drawText(
        QRect(left, top, width, hintMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        hintMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(captionFont);
    painter->setPen(secondary);
    const QString meaning =
        QStringLiteral("\u2192 ") + index.data(LearnedMappingListModel::meaningRole).toString();
    painter->drawText(QRect(left, top + hintMetrics.height() + 2, width, captionMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(meaning, Qt::ElideRight, width));
    painter->restore();
}

QSize LearnedMappingDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex&) const {
    // Only the width follows the view; the height is always rowHeight.
    return {option.rect.width(), rowHeight};
}

} // namespace penwright::ui
