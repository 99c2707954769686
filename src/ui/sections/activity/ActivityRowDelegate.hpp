#pragma once

#include <QStyledItemDelegate>

namespace penwright::ui {

// One activity row: the action's symbol in its colour, the result in medium weight over the
// detail line, and how long ago at the trailing edge.
class ActivityRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 52;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace penwright::ui
