/*
 * Provides a reusable Smart Paste picker window: a header with the brand mark and a context
 * caption, a search field, and a stack that switches between the candidate list and an empty
 * state. show() notes the active window when the panel was hidden, loads the candidates, resets
 * the search, selects the first row, places the panel near the focused field and gives the search
 * field the keyboard. An event filter on the search field and the list turns arrows, Return or
 * Enter and Escape into selection moves, a choice and a close. choose() hides the panel and runs
 * the stored action at most once, after focus is handed back when a focus returner exists. Closing
 * drops the action and hands the keyboard back without a choice.
 */
#include "ui/panels/SmartPastePanel.hpp"

#include "app/PanelPlacement.hpp"
#include "platform/WindowFocus.hpp"
#include "ui/panels/CandidateListModel.hpp"
#include "ui/panels/CandidateRowDelegate.hpp"
#include "ui/panels/WorkArea.hpp"
#include "ui/widgets/BrandMark.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// A caption at 85% of the default size in the dimmer placeholder colour, announced by its own
// text.
QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAccessibleName(text);
    return label;
}

// With stretch 1 above and 2 below, the symbol and texts sit above the middle of the page.
QWidget* makeEmptyState(QWidget* parent) {
    auto* state = new QWidget(parent);
    auto* column = new QVBoxLayout(state);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new QLabel(state);
    const QColor secondary = translucent(state->palette().color(QPalette::Text), 0.45);
    symbol->setPixmap(
        symbolPixmap("text.magnifyingglass", 40, secondary, state->devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    const QString titleText = uiText("No matching values");
    auto* title = new QLabel(titleText, state);
    QFont bold = title->font();
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setAccessibleName(titleText);
    column->addWidget(title);
    const QString descriptionText = uiText("Copy a value or add it to a profile.");
    auto* description = new QLabel(descriptionText, state);
    description->setForegroundRole(QPalette::PlaceholderText);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setAccessibleName(descriptionText);
    column->addWidget(description);
    column->addStretch(2);
    return state;
}

} // namespace

// CustomizeWindowHint limits the frame to a title and a close button; the model is parented to the
// panel.
SmartPastePanel::SmartPastePanel(WindowFocusReturning* focus, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      focus_(focus), model_(new panels::CandidateListModel(this)) {
    setWindowTitle(uiText("Smart Paste"));
    setAccessibleName(uiText("Smart Paste"));
    // Closing the picker as the last visible window does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(panelWidth, panelHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new BrandMark(34, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* title = new QLabel(uiText("Smart Paste"), this);
    QFont bold = title->font();
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    bold.setBold(true);
    title->setFont(bold);
    title->setAccessibleName(uiText("Smart Paste"));
    titles->addWidget(title);
    // Starts with the generic caption; each show() sets it from the focused field.
    context_ = captionLabel(uiText("Choose a local value"), this);
    titles->addWidget(context_);
    header->addLayout(titles, 1);
    column->addLayout(header);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(uiText("Search profile and clipboard"));
    search_->setAccessibleName(uiText("Search profile and clipboard"));
    search_->setClearButtonEnabled(true);
    search_->setObjectName(QStringLiteral("smartPasteSearch"));
    search_->setStyleSheet(
        QStringLiteral(
            "QLineEdit#smartPasteSearch { border: 1px solid palette(mid); border-radius: 9px; "
            "padding: 6px 10px; background: palette(base); }"
            "QLineEdit#smartPasteSearch:focus { border: 1px solid %1; }")
            .arg(accentColor().name()));
    // The filter sees key presses before the line edit, so arrows and Return drive the list while
    // typing stays in the field.
    search_->installEventFilter(this);
    column->addWidget(search_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Midlight);
    column->addWidget(divider);

    stack_ = new QStackedWidget(this);
    list_ = new QListView(stack_);
    list_->setModel(model_);
    list_->setItemDelegate(new panels::CandidateRowDelegate(list_));
    list_->setAccessibleName(uiText("Values"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Uniform sizes let the view skip asking the delegate for every row's size.
    list_->setUniformItemSizes(true);
    // Mouse tracking delivers moves without a pressed button, so the delegate gets hover state.
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    styleThinScrollBar(list_);
    // The search field keeps the keyboard; the arrows move the selection from there.
    list_->setFocusPolicy(Qt::NoFocus);
    // The viewport is not filled, so the panel's own background shows behind the rows.
    list_->viewport()->setAutoFillBackground(false);
    list_->installEventFilter(this);
    emptyState_ = makeEmptyState(stack_);
    // The list is added first and the empty state second; showListOrEmptyState() switches between
    // them.
    stack_->addWidget(list_);
    stack_->addWidget(emptyState_);
    column->addWidget(stack_, 1);

    // The query is set before selecting, so row 0 and the row count refer to the filtered list.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setQuery(text);
        selectFirst();
        showListOrEmptyState();
    });
    // A click goes through choose(), which applies the same guards as Return.
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

SmartPastePanel::~SmartPastePanel() = default;

void SmartPastePanel::show(std::vector<RankedCandidate> candidates,
                           std::optional<FocusedFieldSnapshot> focusedField, bool maskSensitive,
                           std::function<void(RankedCandidate)> onSelect) {
    // Read before QWidget::show(), which would make it true.
    const bool wasShown = isVisible();
    // Shown again while up: the window to give back is still the one noted before.
    if (focus_ != nullptr && !wasShown) {
        focus_->rememberActiveWindow();
    }
    onSelect_ = std::move(onSelect);
    // The old action and candidates are replaced before any filtering, so a stale selection cannot
    // reach the new action.
    model_->setCandidates(std::move(candidates), maskSensitive);
    const QString context = focusedField
                                ? uiText("Context: ") + uiText(focusedField->displayTypeName())
                                : uiText("Choose a local value");
    context_->setText(context);
    context_->setAccessibleName(context);
    // Clearing a search that was already empty filters nothing anew.
    search_->clear();
    model_->setQuery(QString());
    // The first row and the page are chosen here for the new candidates, since the textChanged
    // handler may not have run.
    selectFirst();
    showListOrEmptyState();
    // Without a focused field, or one with no frame, placement gets no frame and the primary
    // screen is used.
    place(focusedField ? focusedField->frame : std::nullopt);

    QWidget::show();
    if (wasShown) {
        raise(); // a window shown anew is mapped on top already
    }
    // The tool window has to be activated to receive keys; the search field then takes them.
    activateWindow();
    search_->setFocus(Qt::PopupFocusReason);
}

void SmartPastePanel::place(const std::optional<Rect>& fieldFrame) {
    QScreen* screen = nullptr;
    if (fieldFrame) {
        // The field's centre picks the screen: x 100, width 300, y 200, height 40 gives (250,
        // 220), cut to integers.
        const QPoint centre(static_cast<int>(fieldFrame->x + fieldFrame->width / 2),
                            static_cast<int>(fieldFrame->y + fieldFrame->height / 2));
        // A centre that lies on no screen yields null and falls back to the primary screen below.
        screen = QGuiApplication::screenAt(centre);
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // Once shown, the window manager's frame is known and counts towards the margins.
    const QSize outer = frameGeometry().size().expandedTo(size());
    const auto origin = placement::smartPastePanelOrigin(
        panels::workArea(screen),
        placement::Size{static_cast<double>(outer.width()), static_cast<double>(outer.height())},
        fieldFrame);
    // With no origin the panel keeps its current position.
    if (origin) {
        move(qRound(origin->x), qRound(origin->y));
    }
}

void SmartPastePanel::selectFirst() {
    // With no rows nothing is selected or scrolled.
    if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0, 0));
        list_->scrollToTop();
    }
}

void SmartPastePanel::moveSelection(int step) {
    const int count = model_->rowCount();
    if (count == 0) {
        return;
    }
    // With no current row the move counts from row 0.
    const int current = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
    // Clamped, not wrapped: with 5 rows, Down on row 4 stays on row 4 and Up on row 0 stays on row
    // 0.
    const int next = std::clamp(current + step, 0, count - 1);
    list_->setCurrentIndex(model_->index(next, 0));
}

void SmartPastePanel::showListOrEmptyState() {
    stack_->setCurrentWidget(model_->rowCount() > 0 ? static_cast<QWidget*>(list_) : emptyState_);
}

void SmartPastePanel::choose(int row) {
    // A hidden panel, a row outside the model or an action already used turns the choice into a
    // no-op.
    if (!isVisible() || row < 0 || row >= model_->rowCount() || !onSelect_) {
        return;
    }
    // Taken out of the model before hiding, while the row still refers to the shown list.
    RankedCandidate candidate = model_->candidate(row);
    // Clearing onSelect_ makes a second Return or click before the next show() do nothing.
    auto select = std::exchange(onSelect_, nullptr);
    // hide() sends no close event, so closeEvent() does not hand focus back a second time.
    hide();
    if (focus_ == nullptr) {
        select(std::move(candidate));
        return;
    }
    // The action and candidate move into the callback, which returnFocus is given to run later.
    focus_->returnFocus(
        [select = std::move(select), candidate = std::move(candidate)] { select(candidate); });
}

void SmartPastePanel::closeEvent(QCloseEvent* event) {
    // Escape or the window's close button: nothing chosen, the keyboard goes back all the same.
    const bool wasShown = isVisible();
    // After a close, choose() finds no action until the next show().
    onSelect_ = nullptr;
    QWidget::closeEvent(event);
    // Focus goes back only if the panel was up, and with an empty action because nothing was
    // chosen.
    if (wasShown && focus_ != nullptr) {
        focus_->returnFocus([] {});
    }
}

bool SmartPastePanel::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the search field or the list are handled here; everything else takes the
    // default path.
    if (event->type() != QEvent::KeyPress || (watched != search_ && watched != list_)) {
        return QWidget::eventFilter(watched, event);
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return with no current row is still consumed, so the line edit never sees it.
        if (list_->currentIndex().isValid()) {
            choose(list_->currentIndex().row());
        }
        return true;
    case Qt::Key_Escape:
        // close() runs closeEvent(), which hands the keyboard back.
        close();
        return true;
    default:
        // Other keys pass through, so typing reaches the search field.
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace penwright::ui
