#pragma once

#include "ui/shell/AppSection.hpp"

#include <QWidget>

class QLabel;
class QListWidget;

namespace penwright::ui {

class ModelSignals;

// The main window's left column: the brand row, the sections and the status row.
class Sidebar final : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(ModelSignals& signals, QWidget* parent = nullptr);

    AppSection selection() const;
    void select(AppSection section);

Q_SIGNALS:
    void selectionChanged(penwright::ui::AppSection section);

private:
    void refresh();

    ModelSignals& signals_;
    QListWidget* sections_;
    QLabel* statusDot_;
    QLabel* statusText_;
};

} // namespace penwright::ui
