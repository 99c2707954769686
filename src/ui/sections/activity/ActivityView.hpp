#pragma once

#include <QWidget>

class QListView;
class QStackedWidget;
class QTimer;

namespace penwright::ui {

class ActivityListModel;
class EmptyState;
class ModelSignals;

// The activity section: the receipt trail of fills, skips, undos, learning and imports, newest
// first, each with how long ago it happened; an empty state while there is none.
class ActivityView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int timeRefreshMilliseconds = 60 * 1000;

    explicit ActivityView(ModelSignals& signals, QWidget* parent = nullptr);

    QListView* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    ModelSignals& signals_;
    ActivityListModel* rows_;
    QListView* list_;
    EmptyState* empty_;
    QStackedWidget* pages_;
    // Ages the relative times while the view is on screen.
    QTimer* clock_;
};

} // namespace penwright::ui
