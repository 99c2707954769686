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

// Shown where the desktop does not report the user's own clicks and key presses (Wayland).
inline constexpr const char* automaticFillSkipsWebPagesText =
    "Automatic fill skips web pages here: this desktop does not let Penwright see your own "
    "clicks and key presses, so it cannot tell them from a page's scripts moving the cursor. In "
    "a browser, use Fill focused field or Smart Paste.";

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
    QLabel* webPagesNote_ = nullptr;
    DecisionDetails* details_ = nullptr;
};

} // namespace penwright::ui
