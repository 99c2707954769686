#pragma once

#include <QStyledItemDelegate>

namespace penwright::ui::panels {

// One Smart Paste row: the field type's symbol in the brand colour, the (masked) value over
// "<type> · <source>", an orange pin for pinned values and the return symbol.
class CandidateRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace penwright::ui::panels
