#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace penwright::ui {

class ModelSignals;
class SymbolLabel;

// How the vault is kept, and whether this session has it unlocked, with "Lock now" or
// "Unlock" (which asks the owner).
class VaultSessionCard final : public QWidget {
    Q_OBJECT
public:
    explicit VaultSessionCard(ModelSignals& signals, QWidget* parent = nullptr);
    void refresh();

private:
    ModelSignals& signals_;
    SymbolLabel* sessionSymbol_;
    QLabel* session_;
    QPushButton* lock_;
    QPushButton* unlock_;
};

} // namespace penwright::ui
