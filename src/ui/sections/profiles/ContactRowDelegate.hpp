#pragma once

#include <QStyledItemDelegate>

namespace penwright::ui {

// One contact row: a person symbol, the contact's name and, under it in the secondary colour,
// its e-mail address, phone and company.
class ContactRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 46;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace penwright::ui
