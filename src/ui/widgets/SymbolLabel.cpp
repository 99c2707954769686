/*
 * Draws one symbol as a pixmap at the label's fixed square size, and draws it again only when the
 * symbol or the tint changes.
 */
#include "ui/widgets/SymbolLabel.hpp"

#include "ui/widgets/Icons.hpp"

namespace penwright::ui {

SymbolLabel::SymbolLabel(std::string_view symbol, int size, QWidget* parent)
    : QLabel(parent), size_(size) {
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setSymbol(symbol);
}

void SymbolLabel::setSymbol(std::string_view symbol, QColor tint) {
    // The null-pixmap test makes the first call draw even when it asks for an empty symbol with no
    // tint, which matches the fresh state.
    if (symbol_ == symbol && tint_ == tint && !pixmap().isNull()) {
        return;
    }
    symbol_ = std::string(symbol);
    tint_ = tint;
    setPixmap(symbolPixmap(symbol, size_, tint, devicePixelRatioF()));
}

} // namespace penwright::ui
