#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QListView;
class QPushButton;
class QStackedWidget;

namespace penwright::ui {

class EmptyState;
class LearnedMappingListModel;
class ModelSignals;

// The learned mappings, each with its meaning, scope and a delete button, and "Reset All"
// behind a confirmation; an empty state while there are none.
class LocalMappingsCard final : public QWidget {
    Q_OBJECT
public:
    explicit LocalMappingsCard(ModelSignals& signals, QWidget* parent = nullptr);

    void refresh();
    QListView* list() const { return list_; }
    // The open "Reset every learned field mapping?" question, if any.
    QMessageBox* resetConfirmation() const { return confirmReset_; }

private:
    void confirmReset();
    void addDeleteButtons();

    ModelSignals& signals_;
    LearnedMappingListModel* rows_;
    QListView* list_;
    EmptyState* empty_;
    QStackedWidget* pages_;
    QWidget* buttons_;             // the delete buttons, one per row, beside the list
    QWidget* shownList_ = nullptr; // the list and its buttons
    QPushButton* resetAll_;
    QPointer<QMessageBox> confirmReset_;
};

} // namespace penwright::ui
