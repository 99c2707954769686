#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class DecisionDetails;
class SymbolLabel;

// The field in front of the user and what Penwright can do with it: its application and type,
// the fill commands, how the last attempt ended (with its undo) and the reasons behind it.
class FocusedFieldCard final : public QWidget {
    Q_OBJECT
public:
    explicit FocusedFieldCard(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
    QLabel* headline_ = nullptr;
    QFrame* capsule_ = nullptr;
    SymbolLabel* capsuleSymbol_ = nullptr;
    QLabel* capsuleText_ = nullptr;
    QPushButton* fillField_ = nullptr;
    QPushButton* fillForm_ = nullptr;
    QPushButton* smartPaste_ = nullptr;
    SymbolLabel* outcomeSymbol_ = nullptr;
    QLabel* outcomeDetail_ = nullptr;
    QPushButton* undo_ = nullptr;
    DecisionDetails* details_ = nullptr;
};

} // namespace penwright::ui
