/*
 * Builds the clipboard screen for one mode: a header, a row with the search field and the records
 * filter, and a stacked layout that switches between the list page and an empty state. Model
 * changes arrive through ModelSignals. A data change calls refresh, which only marks the view
 * stale while it is hidden; showEvent then catches up. Each change of the rows made here runs
 * inside keepingCurrent, which keeps the current entry chosen, picks the page and rebinds actions_
 * to the current row. The confirmation, the inspector and the context menu are held by QPointer,
 * so each reads as null once its widget is deleted.
 */
#include "ui/sections/clipboard/ClipboardLibraryView.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/clipboard/ClipboardEmptyState.hpp"
#include "ui/sections/clipboard/ClipboardEntryActions.hpp"
#include "ui/sections/clipboard/ClipboardEntryDelegate.hpp"
#include "ui/sections/clipboard/ClipboardEntryInspector.hpp"
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PageHeader.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace penwright::ui {

ClipboardLibraryView::ClipboardLibraryView(ModelSignals& signals, ClipboardLibraryMode mode,
                                           QWidget* parent)
    : QWidget(parent), signals_(signals), mode_(mode), entries_(new ClipboardEntryListModel(this)),
      actions_(new ClipboardEntryActions(signals.model(), this)) {
    // texts(mode) gives the per-mode title, subtitle, symbol and empty-state wording; showPage
    // reads it again for the empty page.
    const ClipboardLibraryTexts about = texts(mode);
    setAccessibleName(uiText(about.title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(14);
    column->addWidget(new PageHeader(about.title, about.subtitle, about.systemImage, this));
    column->addSpacing(2);
    column->addWidget(makeControls());

    // Page 0 is the list page and page 1 the empty state: showsList and showPage rely on this
    // order.
    pages_ = new QStackedLayout;
    pages_->addWidget(makeListPage());
    empty_ = new ClipboardEmptyState(this);
    pages_->addWidget(empty_);
    column->addLayout(pages_, 1);

    // Revealing flips the entry's flag in the list model, wrapped so the chosen row survives the
    // row change it causes.
    connect(actions_, &ClipboardEntryActions::revealToggled, this, [this](const Uuid& id) {
        keepingCurrent([this, &id] { entries_->setRevealed(id, !entries_->isRevealed(id)); });
    });
    connect(actions_, &ClipboardEntryActions::inspectRequested, this,
            [this](const Uuid& id) { openInspector(id); });
    // Only data changes rebuild the rows, and a session change matters only once the authenticator
    // reports it is locked; every other change is ignored here.
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::data) {
            refresh();
        } else if (change == ModelChange::session &&
                   !signals_.model().authenticator().isUnlocked()) {
            // Locking hides everything again; the next unlock starts masked.
            keepingCurrent([this] { entries_->concealAll(); });
        }
    });
    // During construction the widget is not yet visible, so this normally just leaves stale_ set,
    // and the rows are built at the first showEvent.
    refresh();
}

// retention_ and clear_ are made only in the recent mode; in the pinned mode they stay null, which
// refresh checks before using them.
QWidget* ClipboardLibraryView::makeControls() {
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    search_ = new QLineEdit(controls);
    search_->setPlaceholderText(uiText("Search local history"));
    search_->setAccessibleName(uiText("Search local history"));
    search_->setClearButtonEnabled(true);
    search_->addAction(symbolIcon("text.magnifyingglass"), QLineEdit::LeadingPosition);
    search_->setMinimumWidth(220);
    // Each keystroke refilters the rows; the current entry stays chosen if it still matches, else
    // a neighbour takes its place.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        keepingCurrent([this, &text] { entries_->setQuery(text); });
    });
    row->addWidget(search_, 1);

    recordsOnly_ = new QCheckBox(uiText("Temporary records"), controls);
    recordsOnly_->setAccessibleName(uiText("Temporary records"));
    connect(recordsOnly_, &QCheckBox::toggled, this, [this](bool only) {
        keepingCurrent([this, only] { entries_->setShowOnlyRecords(only); });
    });
    row->addWidget(recordsOnly_);

    if (mode_ == ClipboardLibraryMode::recent) {
        row->addSpacing(8);
        retention_ = new QLabel(controls);
        retention_->setAccessibleName(uiText("Retention"));
        styleSecondary(retention_);
        row->addWidget(retention_);
        clear_ = new QPushButton(symbolIcon("trash"), QString(), controls);
        setButtonTitle(clear_, "Clear Recent");
        styleBordered(clear_);
        // The button starts enabled; refresh disables it when the mode holds no entries.
        connect(clear_, &QPushButton::clicked, this, [this] { confirmClearRecent(); });
        row->addWidget(clear_);
    }
    return controls;
}

QWidget* ClipboardLibraryView::makeListPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    list_ = new QListView(page);
    list_->setAccessibleName(
        uiText(mode_ == ClipboardLibraryMode::recent ? "Clipboard history" : "Pinned items"));
    list_->setModel(entries_);
    auto* delegate = new ClipboardEntryDelegate(list_);
    list_->setItemDelegate(delegate);
    // Thousands of rows: one height for all, painted rather than built.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    styleThinScrollBar(list_);
    // Context-menu events may reach either the list or its viewport, so eventFilter watches both.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // Return and double-click open the inspector, as does the count of values.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            openInspector(entries_->entry(index.row()).id);
        }
    });
    // The delegate's own request makes its row current first, so the action bar and the inspector
    // refer to the same entry.
    connect(delegate, &ClipboardEntryDelegate::inspectRequested, this,
            [this](const QModelIndex& index) {
                list_->setCurrentIndex(index);
                openInspector(entries_->entry(index.row()).id);
            });
    // Any move of the current row, by click or by keyboard, rebinds the action bar and the context
    // menu to that entry.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { chooseActions(); });
    QAction* remove = actions_->remove();
    remove->setShortcut(QKeySequence::Delete);
    // With WidgetShortcut the Delete key removes an entry only while the list has focus; in the
    // search field it still edits the text.
    remove->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(remove);
    column->addWidget(list_, 1);

    // The chosen row's actions, for the keyboard and screen readers.
    auto* bar = new QWidget(page);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    actions_->addButtons(buttons, bar);
    buttons->addStretch(1);
    // The bar keeps its height while no row is chosen, so the list does not jump.
    bar->setMinimumHeight(bar->findChild<QPushButton*>()->sizeHint().height());
    column->addWidget(bar);
    return page;
}

void ClipboardLibraryView::showEvent(QShowEvent* event) {
    if (stale_) {
        // Refreshed before the base handler runs, so the rows are up to date by the time the
        // screen appears.
        refresh();
    }
    QWidget::showEvent(event);
}

// Rebuilds the rows from the model's clipboard, telling the list model whether this is the pinned
// mode and whether sensitive values are masked, then updates the retention line and the clear
// button.
void ClipboardLibraryView::refresh() {
    // A hidden screen (another section is showing) catches up when it is shown again: with
    // thousands of entries, rebuilding the rows on every copy would be wasted.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    AppModel& model = signals_.model();
    const AppSettings& settings = model.data().settings;
    keepingCurrent([&] {
        entries_->update(model.data().clipboard, mode_ == ClipboardLibraryMode::pinned,
                         settings.maskSensitiveValues);
    });
    if (retention_ != nullptr) {
        setLabelValue(*retention_, uiText("Retention: ") + uiText(rawValue(settings.retention)));
    }
    if (clear_ != nullptr) {
        // Uses entryCount, not rowCount: with 40 entries and a search that matches none, Clear
        // Recent stays enabled.
        clear_->setEnabled(entries_->entryCount() > 0);
    }
}

// Example: row 5 is current and the change removes its entry, leaving 3 rows; rowOf finds nothing,
// so row min(5, 2) = 2 becomes current. With no current row beforehand nothing is chosen, but the
// page and the actions are still updated.
void ClipboardLibraryView::keepingCurrent(const std::function<void()>& change) {
    const QModelIndex before = list_->currentIndex();
    std::optional<Uuid> current;
    if (before.isValid()) {
        // Remembered by id rather than by row, since the change may renumber the rows.
        current = entries_->entry(before.row()).id;
    }
    change();
    if (current) {
        if (const auto row = entries_->rowOf(*current)) {
            list_->setCurrentIndex(entries_->index(*row));
        } else if (entries_->rowCount() > 0) {
            // The entry went (deleted, split, filtered out): its neighbour takes its place, so
            // the keyboard carries on from there.
            list_->setCurrentIndex(
                entries_->index(std::min(before.row(), entries_->rowCount() - 1)));
        }
        // Rows reset made the list scroll to the chosen row; rows inserted around it do not.
        // The list follows it all the same, so a change moves the view as a reset did.
        const QModelIndex now = list_->currentIndex();
        // Scrolls only when the list has auto-scroll enabled and is on screen.
        if (now.isValid() && list_->hasAutoScroll() && list_->isVisible()) {
            list_->scrollTo(now);
        }
    }
    // Run after every change, because a change can empty the rows or move the current row.
    showPage();
    chooseActions();
}

QMessageBox* ClipboardLibraryView::clearConfirmation() const {
    return confirmClear_;
}

ClipboardEntryInspector* ClipboardLibraryView::inspector() const {
    return inspector_;
}

QMenu* ClipboardLibraryView::contextMenu() const {
    return contextMenu_;
}

bool ClipboardLibraryView::showsList() const {
    return pages_->currentIndex() == 0;
}

// Tells an empty mode from a filtered one. With no entries at all the mode's own empty texts show;
// with 40 entries and no matching row, rowCount is 0 and entryCount 40, so "No matching items"
// shows instead.
void ClipboardLibraryView::showPage() {
    const bool anyRow = entries_->rowCount() > 0;
    if (!anyRow) {
        if (entries_->entryCount() == 0) {
            const ClipboardLibraryTexts about = texts(mode_);
            empty_->setContent(about.emptySymbol, about.emptyTitle, about.emptyMessage);
        } else {
            empty_->setContent("text.magnifyingglass", "No matching items",
                               "Nothing here matches the search or the records filter.");
        }
    }
    pages_->setCurrentIndex(anyRow ? 0 : 1);
}

// With no current row the actions get a null entry and are cleared. Otherwise they get the entry,
// whether it is masked now, and whether it is sensitive while masking is turned on in the
// settings.
void ClipboardLibraryView::chooseActions() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) {
        actions_->setEntry(nullptr, false, false);
        return;
    }
    const ClipboardEntry& entry = entries_->entry(current.row());
    actions_->setEntry(&entry, entries_->isMasked(entry),
                       entry.isSensitive && signals_.model().data().settings.maskSensitiveValues);
}

// For a mouse event, the row under the pointer is found in viewport coordinates, mapped from the
// list when the list received the event. For other reasons, such as the keyboard, the current row
// is used and the menu opens at its centre. The event is consumed even when no row is hit, so no
// other menu appears.
bool ClipboardLibraryView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu &&
        (watched == list_ || watched == list_->viewport())) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QModelIndex index;
        QPoint at;
        if (menuEvent->reason() == QContextMenuEvent::Mouse) {
            const QPoint inViewport = watched == list_
                                          ? list_->viewport()->mapFrom(list_, menuEvent->pos())
                                          : menuEvent->pos();
            index = list_->indexAt(inViewport);
            at = menuEvent->globalPos();
        } else {
            index = list_->currentIndex();
            at = list_->viewport()->mapToGlobal(list_->visualRect(index).center());
        }
        if (index.isValid()) {
            showContextMenu(index, at);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Making the row current first lets chooseActions bind actions_ to it before visible() is read.
// Any earlier menu is closed; WA_DeleteOnClose deletes it, which clears the QPointer.
void ClipboardLibraryView::showContextMenu(const QModelIndex& index, QPoint globalPosition) {
    list_->setCurrentIndex(index);
    if (contextMenu_ != nullptr) {
        contextMenu_->close();
    }
    contextMenu_ = new QMenu(this);
    contextMenu_->setAttribute(Qt::WA_DeleteOnClose);
    contextMenu_->setAccessibleName(uiText("Clipboard item"));
    contextMenu_->addActions(actions_->visible());
    contextMenu_->popup(globalPosition);
}

// Returns early while a confirmation is still open, so two never stack. The window-modal question
// uses Cancel as both the default and the escape button, so only an explicit click on the
// destructive button calls clearRecentClipboard.
void ClipboardLibraryView::confirmClearRecent() {
    if (confirmClear_ != nullptr) {
        return;
    }
    const QString question = uiText("Clear all recent clipboard history?");
    confirmClear_ =
        new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, window());
    confirmClear_->setAttribute(Qt::WA_DeleteOnClose);
    confirmClear_->setWindowModality(Qt::WindowModal);
    confirmClear_->setAccessibleName(question);
    confirmClear_->setInformativeText(uiText("Pinned items will not be removed."));
    QPushButton* clear =
        confirmClear_->addButton(uiText("Clear Recent History"), QMessageBox::DestructiveRole);
    clear->setAccessibleName(uiText("Clear Recent History"));
    QPushButton* cancel = confirmClear_->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    cancel->setAccessibleName(uiText("Cancel"));
    confirmClear_->setDefaultButton(cancel);
    confirmClear_->setEscapeButton(cancel);
    AppModel& model = signals_.model();
    connect(clear, &QPushButton::clicked, this, [&model] { model.clearRecentClipboard(); });
    confirmClear_->open();
}

// A request for the entry already inspected raises that window; a request for another entry closes
// the old inspector before opening a new one, so this view opens at most one at a time.
void ClipboardLibraryView::openInspector(const Uuid& id) {
    if (inspector_ != nullptr) {
        if (inspector_->entryID() == id) {
            inspector_->raise();
            inspector_->activateWindow();
            return;
        }
        inspector_->close();
    }
    inspector_ = new ClipboardEntryInspector(signals_, id, window());
    inspector_->open();
}

} // namespace penwright::ui
