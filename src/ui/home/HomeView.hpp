#pragma once

#include <QScrollArea>

namespace penwright::ui {

class FocusedFieldCard;
class MetricsRow;
class ModelSignals;
class PauseCard;
class PermissionsCard;

// The Home screen: what Penwright has to work with, the focused field and the fill commands, how
// the last fill went, and where the permissions stand. Scrolls when the window is small.
class HomeView final : public QScrollArea {
    Q_OBJECT
public:
    explicit HomeView(ModelSignals& signals, QWidget* parent = nullptr);

private:
    void refresh();

    PauseCard* pauseCard_;
    MetricsRow* metrics_;
    FocusedFieldCard* focusedField_;
    PermissionsCard* permissions_;
};

} // namespace penwright::ui
