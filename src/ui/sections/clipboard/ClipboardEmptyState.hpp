#pragma once

#include <QWidget>
#include <string_view>

class QLabel;

namespace penwright::ui {

class SymbolLabel;

// What the library shows instead of its list: a symbol, a title and a line of explanation.
class ClipboardEmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardEmptyState(QWidget* parent = nullptr);

    void setContent(std::string_view symbol, std::string_view title, std::string_view message);

private:
    SymbolLabel* symbol_;
    QLabel* title_;
    QLabel* message_;
};

} // namespace penwright::ui
