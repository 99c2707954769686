#pragma once

#include "ui/sections/clipboard/ClipboardLibraryMode.hpp"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMessageBox;
class QModelIndex;
class QPushButton;
class QStackedLayout;

namespace penwright {
class Uuid;
}

namespace penwright::ui {

class ClipboardEmptyState;
class ClipboardEntryActions;
class ClipboardEntryInspector;
class ClipboardEntryListModel;
class ModelSignals;

// The "Smart Clipboard" and "Pinned Library" screens: the entries of one mode, searched and
// filtered to temporary records, each row with its badges; the chosen row's actions in a bar
// under the list and in its context menu; the recent mode's retention line and "Clear Recent".
// View state only: the search, the records filter, the revealed entries (in the list model),
// the open confirmation and the inspected entry.
class ClipboardLibraryView final : public QWidget {
    Q_OBJECT
public:
    ClipboardLibraryView(ModelSignals& signals, ClipboardLibraryMode mode,
                         QWidget* parent = nullptr);

    ClipboardLibraryMode mode() const { return mode_; }
    QListView* list() const { return list_; }
    ClipboardEntryListModel* entries() const { return entries_; }
    ClipboardEntryActions* actions() const { return actions_; }
    // The open "Clear Recent" question, the inspector, the row's context menu; null when closed.
    QMessageBox* clearConfirmation() const;
    ClipboardEntryInspector* inspector() const;
    QMenu* contextMenu() const;
    // Whether the list (rather than an empty state) is shown.
    bool showsList() const;

    void openInspector(const Uuid& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeControls();
    QWidget* makeListPage();
    void refresh();
    // Runs a change of the rows, then chooses the same entry again when it is still shown.
    void keepingCurrent(const std::function<void()>& change);
    void showPage();
    void chooseActions();
    void showContextMenu(const QModelIndex& index, QPoint globalPosition);
    void confirmClearRecent();

    ModelSignals& signals_;
    ClipboardLibraryMode mode_;
    QLineEdit* search_ = nullptr;
    QCheckBox* recordsOnly_ = nullptr;
    QLabel* retention_ = nullptr;
    QPushButton* clear_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QListView* list_ = nullptr;
    ClipboardEntryListModel* entries_ = nullptr;
    ClipboardEntryActions* actions_ = nullptr;
    ClipboardEmptyState* empty_ = nullptr;
    QPointer<QMessageBox> confirmClear_;
    QPointer<ClipboardEntryInspector> inspector_;
    QPointer<QMenu> contextMenu_;
    // The model changed while the screen was hidden (or it was never shown yet).
    bool stale_ = true;
};

} // namespace penwright::ui
