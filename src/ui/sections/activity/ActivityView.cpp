/*
 * Builds the activity section and keeps its list in step with the model. A page header sits above
 * a stacked widget, which holds a card containing the list and an empty state. refresh reloads
 * every record on each data change and picks which page shows. A one-minute timer runs only
 * between the show and hide events; it re-ages the time texts through setNow without rebuilding
 * the rows.
 */
#include "ui/sections/activity/ActivityView.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/activity/ActivityListModel.hpp"
#include "ui/sections/activity/ActivityRowDelegate.hpp"
#include "ui/shell/AppSection.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/EmptyState.hpp"
#include "ui/widgets/PageHeader.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace penwright::ui {

ActivityView::ActivityView(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals), rows_(new ActivityListModel(this)),
      list_(new QListView(this)),
      empty_(new EmptyState("No activity yet",
                            "Successful fills, safe skips, undo, learning, and imports will "
                            "appear here.",
                            "clock", this)),
      pages_(new QStackedWidget(this)), clock_(new QTimer(this)) {
    // The section's shared info supplies both the accessible name and the header's title, subtitle
    // and symbol.
    const AppSectionInfo& about = info(AppSection::activity);
    setAccessibleName(uiText(about.title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(16);
    column->addWidget(
        new PageHeader(about.headerTitle, about.headerSubtitle, about.systemImage, this));
    column->addSpacing(4);

    auto* card = new Card(this);
    card->content()->setContentsMargins(6, 6, 6, 6);
    list_->setModel(rows_);
    // The delegate is parented to the list, so it is destroyed along with it.
    list_->setItemDelegate(new ActivityRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::TabFocus);
    // This holds because ActivityRowDelegate::sizeHint returns one constant height for every row.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAccessibleName(uiText("Activity records"));
    styleThinScrollBar(list_);
    card->content()->addWidget(list_);
    pages_->addWidget(card);
    // The card is page 0 and the empty state page 1. refresh relies on the card being at index 0.
    pages_->addWidget(empty_);
    column->addWidget(pages_, 1);

    clock_->setInterval(timeRefreshMilliseconds);
    // Each tick only moves the model's now, which repaints the time texts. The rows themselves are
    // kept.
    connect(clock_, &QTimer::timeout, this, [this] { rows_->setNow(signals_.model().now()); });
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        // Other kinds of model change leave the activity list untouched.
        if (change == ModelChange::data) {
            refresh();
        }
    });
    // Fills the list at construction, so it is correct before the first change signal arrives.
    refresh();
}

void ActivityView::refresh() {
    const AppModel& model = signals_.model();
    const auto& records = model.data().activity;
    rows_->setRecords(records, model.now());
    if (records.empty()) {
        pages_->setCurrentWidget(empty_);
    } else {
        pages_->setCurrentIndex(0);
    }
}

void ActivityView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Times that went stale while hidden are brought up to date at once, not after the first tick
    // up to a minute later. start() also restarts the interval from this moment.
    rows_->setNow(signals_.model().now());
    clock_->start();
}

void ActivityView::hideEvent(QHideEvent* event) {
    // No ticks while hidden. showEvent catches the times up again.
    clock_->stop();
    QWidget::hideEvent(event);
}

} // namespace penwright::ui
