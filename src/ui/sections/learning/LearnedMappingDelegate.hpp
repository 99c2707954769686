#pragma once

#include <QStyledItemDelegate>

namespace penwright::ui {

// One local mapping: the taught hint over "→ meaning", and its scope with a tag at the
// trailing edge, leaving room for the row's delete button after it.
class LearnedMappingDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    // Space between the scope and the delete button beside the row.
    static constexpr int trailingGap = 12;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace penwright::ui
