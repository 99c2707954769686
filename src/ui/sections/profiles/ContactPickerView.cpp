/*
 * Builds the contact-import dialog and keeps it showing the model's contacts. The constructor
 * stacks three pages in one panel (the list, an empty page, and an unavailable page with the error
 * text); refresh loads the contacts and the error from the model, and showRows picks the page.
 * Search edits refilter the ContactListModel; activating a row or pressing Import calls choose,
 * which imports into the profile id captured at construction. The dialog reloads on every contacts
 * change, and an event filter on the search field sends Down into the list.
 */
#include "ui/sections/profiles/ContactPickerView.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/profiles/ContactListModel.hpp"
#include "ui/sections/profiles/ContactRowDelegate.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// A centred symbol over a title, and optionally a line of detail: what the list area shows when
// there are no rows.
QWidget* placeholder(std::string_view symbol, std::string_view title, QLabel** detail,
                     QWidget* parent) {
    // The page is owned by parent; detail is written only when it is not null, and then points at
    // the label for the caller to fill.
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    auto* icon = new SymbolLabel({}, 36, page);
    icon->setSymbol(symbol, page->palette().color(QPalette::PlaceholderText));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(uiText(title), page);
    heading->setAccessibleName(uiText(title));
    styleHeadline(heading);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    if (detail != nullptr) {
        *detail = new QLabel(page);
        (*detail)->setWordWrap(true);
        (*detail)->setAlignment(Qt::AlignHCenter);
        styleSecondary(*detail);
        column->addWidget(*detail);
    }
    column->addStretch(1);
    return page;
}

} // namespace

ContactPickerView::ContactPickerView(ModelSignals& signals, const UserProfile& profile,
                                     QWidget* parent)
    : QDialog(parent), model_(signals.model()), profileID_(profile.id),
      profileName_(QString::fromStdString(profile.displayName)), rows_(new ContactListModel(this)) {
    setWindowTitle(uiText("Review a contact"));
    setAccessibleName(uiText("Review a contact"));
    // Window-modal: blocks input to its parent window only, not to the whole application.
    setWindowModality(Qt::WindowModal);
    resize(480, 540);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    auto* title = new QLabel(uiText("Review a contact"), this);
    styleHeadline(title);
    column->addWidget(title);
    auto* note = new QLabel(uiText("Nothing is imported until you choose a row."), this);
    note->setWordWrap(true);
    styleSecondary(note);
    column->addWidget(note);
    auto* target = new QLabel(uiText("Chosen values go into ") + profileName_ + uiText("."), this);
    styleCaption(target);
    column->addWidget(target);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(uiText("Search contacts"));
    search_->setAccessibleName(uiText("Search contacts"));
    search_->setClearButtonEnabled(true);
    // Lets eventFilter see the field's key presses before the line edit does.
    search_->installEventFilter(this);
    column->addWidget(search_);

    // One framed panel whether it shows the rows or why there are none.
    stack_ = new QStackedWidget(this);
    stack_->setFrameShape(QFrame::StyledPanel);
    stack_->setBackgroundRole(QPalette::Base);
    stack_->setAutoFillBackground(true);
    list_ = new QListView(stack_);
    list_->setModel(rows_);
    list_->setItemDelegate(new ContactRowDelegate(list_));
    list_->setAccessibleName(uiText("Contacts"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Uniform sizes hold because the delegate gives every row the same height.
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    styleThinScrollBar(list_);
    stack_->addWidget(list_);
    empty_ = placeholder("person.2.slash", "No contacts found", nullptr, stack_);
    stack_->addWidget(empty_);
    // error_ receives the detail label of this page; the other pages have none.
    unavailable_ = placeholder("person.crop.circle.badge.exclamationmark", "Contacts unavailable",
                               &error_, stack_);
    error_->setAccessibleName(uiText("Contacts error"));
    stack_->addWidget(unavailable_);
    column->addWidget(stack_, 1);

    // Drawn in the success colour and hidden until the first import.
    status_ = new QLabel(this);
    status_->setAccessibleName(uiText("Import result"));
    QPalette done = status_->palette();
    done.setColor(QPalette::WindowText, successColor());
    status_->setPalette(done);
    status_->hide();
    column->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    import_ = new QPushButton(this);
    setButtonTitle(import_, "Import");
    styleBordered(import_);
    auto* doneButton = new QPushButton(this);
    setButtonTitle(doneButton, "Done");
    styleProminent(doneButton);
    // Return belongs to the list (it chooses the current row), never to a button.
    for (QPushButton* button : {import_, doneButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        rows_->setQuery(text);
        showRows();
    });
    connect(list_, &QListView::activated, this,
            [this](const QModelIndex& index) { choose(index.row()); });
    // Import follows the current row, as the list moves by keys or clicks.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { import_->setEnabled(list_->currentIndex().isValid()); });
    connect(import_, &QPushButton::clicked, this, [this] {
        if (list_->currentIndex().isValid()) {
            choose(list_->currentIndex().row());
        }
    });
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    // Only contacts changes reload; the profile name shown stays as copied at construction.
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::contacts) {
            refresh();
        }
    });
    search_->setFocus(Qt::OtherFocusReason);
    refresh();
}

void ContactPickerView::refresh() {
    // setContacts resets the list model, so the current row is lost; showRows then leaves Import
    // disabled.
    rows_->setContacts(model_.contacts());
    const auto& error = model_.contactsError();
    // An empty text clears any earlier error.
    setLabelValue(*error_, error ? QString::fromStdString(*error) : QString());
    showRows();
}

void ContactPickerView::showRows() {
    QWidget* page = list_;
    // An error wins over rows: even with contacts loaded, the unavailable page is shown.
    if (model_.contactsError()) {
        page = unavailable_;
    } else if (rows_->rowCount() == 0) {
        page = empty_;
    }
    stack_->setCurrentWidget(page);
    // Import is enabled only on the list page with a current row.
    import_->setEnabled(page == list_ && list_->currentIndex().isValid());
}

void ContactPickerView::choose(int row) {
    // Guards against activation of a row that a refilter has since removed.
    if (row < 0 || row >= rows_->rowCount()) {
        return;
    }
    model_.importContact(rows_->contact(row), profileID_);
    setLabelValue(*status_, uiText("Imported into ") + profileName_ + uiText("."));
    // The status stays shown, with the same text, through later imports.
    status_->show();
}

bool ContactPickerView::eventFilter(QObject* watched, QEvent* event) {
    // Down from the search goes to the rows, onto the first when none is current yet.
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && stack_->currentWidget() == list_) {
        if (!list_->currentIndex().isValid()) {
            list_->setCurrentIndex(rows_->index(0, 0));
        }
        list_->setFocus(Qt::OtherFocusReason);
        // Returning true consumes the key, so the line edit does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace penwright::ui
