#pragma once

#include <QStyledItemDelegate>

namespace penwright::ui {

// One local mapping: the taught hint over "→ meaning", and its scope with a tag at the
// trailing edge, leaving room for the row's delete button after it.
class LearnedMappingDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    // The width kept free at the right for the delete button laid over the row.
    static constexpr int actionWidth = 44;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace penwright::ui
