/*
 * Shows the learned mappings in a card, with a Reset All button in its heading. Below it is either
 * the rows beside a column of delete buttons, or an empty state. refresh reloads the rows from the
 * model and rebuilds one button per row. It also fixes the heights so the card grows with its rows
 * while the page scrolls. The delete buttons and Reset All call the AppModel directly; the card
 * shows the result only when refresh runs again.
 */
#include "ui/sections/learning/LocalMappingsCard.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/learning/LearnedMappingDelegate.hpp"
#include "ui/sections/learning/LearnedMappingListModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/EmptyState.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace penwright::ui {

LocalMappingsCard::LocalMappingsCard(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals), rows_(new LearnedMappingListModel(this)),
      list_(new QListView(this)),
      empty_(new EmptyState("No learned mappings",
                            "Penwright's built-in deterministic rules are being used as-is.",
                            "brain", this)),
      pages_(new QStackedWidget(this)), buttons_(new QWidget(this)),
      resetAll_(new QPushButton(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);

    auto* heading = new QHBoxLayout;
    auto* headline = new QLabel(uiText("Local mappings"), card);
    styleHeadline(headline);
    heading->addWidget(headline);
    heading->addStretch(1);
    setButtonTitle(resetAll_, "Reset All");
    styleBordered(resetAll_);
    connect(resetAll_, &QPushButton::clicked, this, [this] { confirmReset(); });
    heading->addWidget(resetAll_);
    card->content()->addLayout(heading);

    list_->setModel(rows_);
    list_->setItemDelegate(new LearnedMappingDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(true);
    // Mappings are few: the list is as tall as its rows and the page scrolls.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAccessibleName(uiText("Local mappings"));
    // The delete buttons stand in a column beside the rows rather than inside the list: a
    // list's cell widgets are not in the accessibility tree, where screen readers look.
    auto* rowsAndButtons = new QWidget(this);
    auto* beside = new QHBoxLayout(rowsAndButtons);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setSpacing(0);
    beside->addWidget(list_, 1);
    // No spacing and cells exactly rowHeight tall keep each button level with its row.
    buttons_->setLayout(new QVBoxLayout);
    buttons_->layout()->setContentsMargins(0, 0, 8, 0);
    buttons_->layout()->setSpacing(0);
    beside->addWidget(buttons_, 0, Qt::AlignTop);
    // Kept so refresh can switch between this page and the empty state.
    shownList_ = rowsAndButtons;
    pages_->addWidget(rowsAndButtons);
    pages_->addWidget(empty_);
    card->content()->addWidget(pages_);
    refresh();
}

// The rows are set before the buttons are rebuilt, since each button reads its mapping's id and
// hint from rows_. With 3 mappings the list is fixed at 150 px; with none it keeps one row's 50
// px, but the empty page is shown and sized to its own hint.
void LocalMappingsCard::refresh() {
    const auto& mappings = signals_.model().data().learnedMappings;
    rows_->setMappings(mappings);
    addDeleteButtons();
    const int rows = rows_->rowCount();
    list_->setFixedHeight(std::max(1, rows) * LearnedMappingDelegate::rowHeight);
    pages_->setCurrentWidget(mappings.empty() ? static_cast<QWidget*>(empty_) : shownList_);
    pages_->setFixedHeight(mappings.empty() ? empty_->sizeHint().height() : list_->height());
    resetAll_->setEnabled(!mappings.empty());
}

void LocalMappingsCard::addDeleteButtons() {
    // Taking item 0 until the layout is empty deletes every old cell together with its button.
    while (QLayoutItem* item = buttons_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int row = 0; row < rows_->rowCount(); ++row) {
        // One row tall, its button at the row's trailing edge.
        auto* cell = new QWidget(buttons_);
        cell->setFixedHeight(LearnedMappingDelegate::rowHeight);
        auto* line = new QVBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        auto* remove = new QPushButton(cell);
        remove->setIcon(symbolIcon("trash", errorColor()));
        remove->setIconSize(QSize(16, 16));
        remove->setFixedSize(30, 30);
        styleBorderless(remove);
        remove->setToolTip(uiText("Delete"));
        // Every row has one: the name says which mapping it removes.
        remove->setAccessibleName(uiText("Delete mapping ") + rows_->index(row).data().toString());
        // The id is copied into the lambda, so the button still targets its own mapping after the
        // rows are reset.
        const Uuid id = rows_->mappingID(row);
        AppModel& model = signals_.model();
        connect(remove, &QPushButton::clicked, this,
                [&model, id] { model.deleteLearnedMapping(id); });
        line->addWidget(remove, 0, Qt::AlignCenter);
        buttons_->layout()->addWidget(cell);
    }
}

// A question that is already open is raised instead of opening a second one. Cancel is the default
// button, so only a click on Reset All calls resetLearnedMappings.
void LocalMappingsCard::confirmReset() {
    if (confirmReset_) {
        confirmReset_->raise();
        return;
    }
    auto* question =
        new QMessageBox(QMessageBox::Warning, uiText("Reset All"),
                        uiText("Reset every learned field mapping?"), QMessageBox::NoButton, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* reset = question->addButton(uiText("Reset All"), QMessageBox::DestructiveRole);
    reset->setAccessibleName(uiText("Reset All"));
    QPushButton* cancel = question->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    cancel->setAccessibleName(uiText("Cancel"));
    question->setDefaultButton(cancel);
    AppModel& model = signals_.model();
    connect(reset, &QPushButton::clicked, this, [&model] { model.resetLearnedMappings(); });
    confirmReset_ = question;
    question->open();
}

} // namespace penwright::ui
