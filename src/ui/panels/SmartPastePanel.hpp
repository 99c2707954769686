#pragma once

#include "app/ShellPresenting.hpp"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace penwright {
class WindowFocusReturning;
}

namespace penwright::ui::panels {
class CandidateListModel;
}

namespace penwright::ui {

// The floating Smart Paste picker: a search field over the candidates, near the focused field.
// Created once and reused. It borrows the keyboard for its search field; after a choice it
// hands the keyboard back to the window that had it and calls the choice's action only once
// that window is active again, since the value is pasted into whatever is active.
class SmartPastePanel final : public QWidget, public SmartPastePresenting {
    Q_OBJECT
public:
    static constexpr int panelWidth = 520;
    static constexpr int panelHeight = 430;

    // `focus` may be null (no window system to ask, as in tests): a choice then runs at once.
    explicit SmartPastePanel(WindowFocusReturning* focus, QWidget* parent = nullptr);
    ~SmartPastePanel() override;

    void show(std::vector<RankedCandidate> candidates,
              std::optional<FocusedFieldSnapshot> focusedField, bool maskSensitive,
              std::function<void(RankedCandidate)> onSelect) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void choose(int row);
    void moveSelection(int step);
    void selectFirst();
    void showListOrEmptyState();
    void place(const std::optional<Rect>& fieldFrame);

    WindowFocusReturning* focus_;
    panels::CandidateListModel* model_;
    QLabel* context_;
    QLineEdit* search_;
    QStackedWidget* stack_;
    QListView* list_;
    QWidget* emptyState_;
    std::function<void(RankedCandidate)> onSelect_;
};

} // namespace penwright::ui
