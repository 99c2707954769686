/*
 * Paints clipboard rows as rounded cards and makes the value-count badge act as a control.
 * layoutRow computes every rectangle from the option and the model's roles. paint, helpEvent and
 * editorEvent each call it afresh, so for the same option the hit-testing matches what was drawn.
 * A row shows the kind symbol, the entry text (dimmed when masked) and a right-aligned source
 * capped in width, with a run of badge chips below. Tool tips and left-button releases are
 * answered only over the count badge; a release there emits inspectRequested with the row's index.
 */
#include "ui/sections/clipboard/ClipboardEntryDelegate.hpp"

#include "ui/sections/clipboard/ClipboardEntryBadges.hpp"
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/Styles.hpp"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace penwright::ui {
namespace {

constexpr int symbolSize = 20;
constexpr int badgeSymbolSize = 12;
constexpr int padding = 14;

using Model = ClipboardEntryListModel;

// A badge paired with its rectangle in the same coordinates as option.rect.
struct PlacedBadge {
    EntryBadge badge;
    QRect rect;
};

// Where a row's parts go; shared by painting, tool tips and clicks.
struct RowLayout {
    QRect row;
    QRect symbol;
    QRect text;
    QRect source;
    std::vector<PlacedBadge> badges;
};

// Caption text (source and badges) uses 85% of the row font's point size.
QFont captionFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

// Rebuilds EntryTraits from the model's roles, so entryBadges yields the same list traitsOf would
// give for the entry.
EntryTraits traitsAt(const QModelIndex& index) {
    return {index.data(Model::richTextRole).toBool(), index.data(Model::truncatedRole).toBool(),
            index.data(Model::recordRole).toBool(), index.data(Model::sensitiveRole).toBool(),
            index.data(Model::valueCountRole).toLongLong()};
}

RowLayout layoutRow(const QStyleOptionViewItem& option, const QModelIndex& index) {
    RowLayout layout;
    layout.row = option.rect.adjusted(4, 3, -4, -3);
    const QFontMetrics textMetrics(option.font);
    const QFontMetrics captionMetrics(captionFont(option.font));
    const int badgeHeight = captionMetrics.height() + 4;
    // The content is one text line, a 6 px gap and a badge line. For example, a text height of 16
    // and a caption height of 13 give badges 17 high and content 39 high, so top sits 19 px above
    // the row's centre.
    const int contentHeight = textMetrics.height() + 6 + badgeHeight;
    const int top = layout.row.center().y() - contentHeight / 2;
    const int left = layout.row.left() + padding;
    // The symbol is centred on the whole row, not on the two-line content block.
    layout.symbol = QRect(left, layout.row.center().y() - symbolSize / 2, symbolSize, symbolSize);
    const int textLeft = left + symbolSize + 12;
    const int right = layout.row.right() - padding;

    const QString source = index.data(Model::sourceRole).toString();
    // A little slack: whole-pixel advances round down, and elision would take the last letters.
    const int sourceWidth =
        source.isEmpty() ? 0 : std::min(captionMetrics.horizontalAdvance(source) + 4, 180);
    layout.source = QRect(right - sourceWidth, top, sourceWidth, textMetrics.height());
    // The text takes everything between textLeft and the source, minus that gap, clamped to 0 on a
    // narrow row.
    layout.text = QRect(textLeft, top,
                        std::max(0, layout.source.left() - textLeft - (sourceWidth > 0 ? 12 : 0)),
                        textMetrics.height());

    int x = textLeft;
    const int badgeTop = top + textMetrics.height() + 6;
    // entryBadges returns by value, so each badge is moved into the layout rather than copied.
    for (EntryBadge& badge : entryBadges(traitsAt(index))) {
        // The width is a 6 px left pad, the 12 px symbol, a 4 px gap, the text advance and an 8 px
        // right pad. A 50 px text gives 80 px, and the next chip starts 86 px further right.
        const int width =
            6 + badgeSymbolSize + 4 + captionMetrics.horizontalAdvance(badge.text) + 8;
        layout.badges.push_back({std::move(badge), QRect(x, badgeTop, width, badgeHeight)});
        x += width + 6;
    }
    return layout;
}

// The returned pointer points into layout.badges and is valid only while that layout lives. The
// callers here only compare it with null.
const PlacedBadge* countBadgeAt(const RowLayout& layout, QPoint point) {
    for (const PlacedBadge& placed : layout.badges) {
        if (placed.badge.isValueCount && placed.rect.contains(point)) {
            return &placed;
        }
    }
    return nullptr;
}

} // namespace

void ClipboardEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const RowLayout layout = layoutRow(option, index);
    const QColor text = option.palette.color(QPalette::Text);

    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    QPainterPath shape;
    // The half-pixel inset places the 1 px antialiased border on pixel centres instead of blurring
    // it across two pixels.
    shape.addRoundedRect(QRectF(layout.row).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    // The base fill goes down first, and the accent is laid over it: 0.14 when selected, the
    // fainter 0.06 on hover alone.
    painter->fillPath(shape, option.palette.color(QPalette::Base));
    if (selected || hovered) {
        painter->fillPath(shape, translucent(accentColor(), selected ? 0.14 : 0.06));
    }
    // A selected row gets a strong accent border; every other row a faint one in the text colour.
    painter->setPen(QPen(selected ? translucent(accentColor(), 0.7) : translucent(text, 0.12), 1));
    painter->drawPath(shape);

    const QPixmap symbol = symbolPixmap(index.data(Model::symbolRole).toString().toStdString(),
                                        symbolSize, brandColor(), ratio);
    if (!symbol.isNull()) {
        painter->drawPixmap(layout.symbol, symbol);
    }

    const bool masked = index.data(Model::maskedRole).toBool();
    const QFontMetrics textMetrics(option.font);
    painter->setFont(option.font);
    // Masked text is drawn at 70% opacity to set it apart from plain text.
    painter->setPen(masked ? translucent(text, 0.7) : text);
    painter->drawText(layout.text, Qt::AlignLeft | Qt::AlignVCenter,
                      textMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                             layout.text.width()));

    const QFont caption = captionFont(option.font);
    const QFontMetrics captionMetrics(caption);
    painter->setFont(caption);
    const QColor secondary = translucent(text, 0.62);
    // An empty rectangle means the source had no text (width 0 in layoutRow).
    if (!layout.source.isEmpty()) {
        painter->setPen(secondary);
        painter->drawText(layout.source, Qt::AlignRight | Qt::AlignVCenter,
                          captionMetrics.elidedText(index.data(Model::sourceRole).toString(),
                                                    Qt::ElideRight, layout.source.width()));
    }
    // Badges are laid out without regard to width, so painting stops at the first one crossing the
    // right padding.
    const int clip = layout.row.right() - padding;
    for (const PlacedBadge& placed : layout.badges) {
        if (placed.rect.right() > clip) {
            break; // a narrow window shows the badges that fit
        }
        // The count badge is accent-coloured to mark it as clickable; the others use the secondary
        // text colour, with a slightly fainter fill.
        const QColor tint = placed.badge.isValueCount ? accentColor() : secondary;
        QPainterPath chip;
        chip.addRoundedRect(QRectF(placed.rect), placed.rect.height() / 2.0,
                            placed.rect.height() / 2.0);
        painter->fillPath(chip, translucent(tint, placed.badge.isValueCount ? 0.12 : 0.09));
        const QPixmap badgeSymbol = symbolPixmap(placed.badge.symbol, badgeSymbolSize, tint, ratio);
        // The symbol's top is placed one pixel below exact centre.
        const int symbolTop = placed.rect.center().y() - badgeSymbolSize / 2 + 1;
        if (!badgeSymbol.isNull()) {
            painter->drawPixmap(
                QRect(placed.rect.left() + 6, symbolTop, badgeSymbolSize, badgeSymbolSize),
                badgeSymbol);
        }
        painter->setPen(placed.badge.isValueCount ? accentColor() : text);
        // The text starts after the same 6 px pad, symbol and 4 px gap that layoutRow counted in
        // the chip's width.
        painter->drawText(placed.rect.adjusted(6 + badgeSymbolSize + 4, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, placed.badge.text);
    }
    painter->restore();
}

QSize ClipboardEntryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex&) const {
    // Every row is the same fixed height, whatever its content.
    return {option.rect.width(), rowHeight};
}

bool ClipboardEntryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // Only tool tips on a real row are handled here. Over the count badge the tip is the help text
    // from valueCountHelp.
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        if (countBadgeAt(layoutRow(option, index), event->pos()) != nullptr) {
            QToolTip::showText(event->globalPos(), valueCountHelp(), view);
            return true;
        }
        // The rest of the row has no tip: its text may be masked.
        QToolTip::hideText();
        // Hiding clears a tip left showing from the count badge once the pointer moves off it.
        // Returning true keeps the base class from showing a tip of its own.
        event->ignore();
        return true;
    }
    // Other help events, and tool tips with no valid index, get the default handling.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool ClipboardEntryDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    // Only the release is taken over. Presses and every other event pass to the base class
    // unchanged.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            countBadgeAt(layoutRow(option, index), mouse->position().toPoint()) != nullptr) {
            // Returning true consumes the release, so the base class does not also handle it as an
            // ordinary click.
            Q_EMIT inspectRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace penwright::ui
