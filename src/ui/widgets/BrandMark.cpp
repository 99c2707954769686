/*
 * Draws brandIcon() scaled to fill its rectangle, at a fixed square size that is also its size
 * hint.
 */
#include "ui/widgets/BrandMark.hpp"

#include "ui/widgets/Icons.hpp"

#include <QPainter>

namespace penwright::ui {

BrandMark::BrandMark(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Penwright"));
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    brandIcon().paint(&painter, rect());
}

} // namespace penwright::ui
