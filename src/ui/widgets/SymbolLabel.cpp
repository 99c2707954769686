#include "ui/widgets/SymbolLabel.hpp"

#include "ui/widgets/Icons.hpp"

#include <QPainter>
#include <QPixmap>

namespace penwright::ui {

SymbolLabel::SymbolLabel(std::string_view symbol, int size, QWidget* parent)
    : QLabel(parent), size_(size) {
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setSymbol(symbol);
}

void SymbolLabel::setSymbol(std::string_view symbol, QColor tint) {
    if (symbol_ == symbol && tint_ == tint && !pixmap().isNull()) {
        return;
    }
    symbol_ = std::string(symbol);
    tint_ = tint;
    QPixmap image = symbolIcon(symbol).pixmap(QSize(size_, size_), devicePixelRatioF());
    if (tint.isValid() && !image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    setPixmap(image);
}

} // namespace penwright::ui
