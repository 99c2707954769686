#pragma once

#include <QColor>
#include <QLabel>
#include <string>
#include <string_view>

namespace penwright::ui {

// A symbol drawn at a fixed size, optionally tinted with one colour (symbols are single-colour
// drawings, so a tint reads as the symbol's colour). Remembers which symbol it shows, so the
// views that swap symbols with the model's state can be checked.
class SymbolLabel final : public QLabel {
    Q_OBJECT
public:
    explicit SymbolLabel(std::string_view symbol, int size, QWidget* parent = nullptr);

    void setSymbol(std::string_view symbol, QColor tint = {});
    const std::string& symbol() const { return symbol_; }

private:
    std::string symbol_;
    QColor tint_;
    int size_;
};

} // namespace penwright::ui
