/*
 * Shows a profile's custom label/value pairs as a grid of line-edit rows and reports each edit as
 * a signal carrying the row's index; it changes no data itself. The owner passes the current pairs
 * to showRows, which grows or shrinks the widget rows to match and writes their texts;
 * focusLastLabel can follow an add. Each row's signals carry the index it was created at, which
 * stays right because rows are only ever removed from the end.
 */
#include "ui/sections/profiles/CustomValuesEditor.hpp"

#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

void showText(QLineEdit* edit, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // Setting only changed text leaves a field being typed in untouched, cursor included; blocking
    // signals keeps the update from coming back to the owner as an edit.
    if (edit->text() != shown) {
        const QSignalBlocker quiet(edit);
        edit->setText(shown);
    }
}

} // namespace

CustomValuesEditor::CustomValuesEditor(const QString& profileName, QWidget* parent)
    : QWidget(parent), profileName_(profileName) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(8);
    grid_->setColumnStretch(0, 2);
    grid_->setColumnStretch(1, 3);
    column->addLayout(grid_);
    empty_ = new QLabel(uiText("No custom values yet."), this);
    styleCaption(empty_);
    column->addWidget(empty_);
    auto* add = new QPushButton(this);
    setButtonTitle(add, "Add Custom Value");
    add->setAccessibleName(uiText("Add ") + profileName_ + uiText(" Custom Value"));
    styleBorderless(add);
    column->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] { Q_EMIT addRequested(); });
}

void CustomValuesEditor::addRow() {
    // The new row's index is the current count; it is both the grid row and the index its signals
    // carry.
    const int index = static_cast<int>(rows_.size());
    // Named by position: the label may be blank or still being typed.
    const QString pair =
        profileName_ + uiText(" custom value ") + QString::number(index + 1) + QLatin1Char(' ');
    auto* label = new QLineEdit(this);
    label->setPlaceholderText(uiText("Label"));
    label->setAccessibleName(pair + uiText("Label"));
    auto* value = new QLineEdit(this);
    value->setPlaceholderText(uiText("Value"));
    value->setAccessibleName(pair + uiText("Value"));
    auto* remove = new QToolButton(this);
    remove->setIcon(symbolIcon("minus.circle"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    // Trimmed to drop the trailing space that pair ends with.
    remove->setAccessibleName(uiText("Remove ") + pair.trimmed());
    remove->setToolTip(uiText("Remove"));
    grid_->addWidget(label, index, 0);
    grid_->addWidget(value, index, 1);
    grid_->addWidget(remove, index, 2);
    // index is captured by value, fixed for the life of the row.
    connect(label, &QLineEdit::textChanged, this,
            [this, index](const QString& text) { Q_EMIT labelEdited(index, text); });
    connect(value, &QLineEdit::textChanged, this,
            [this, index](const QString& text) { Q_EMIT valueEdited(index, text); });
    connect(remove, &QToolButton::clicked, this, [this, index] { Q_EMIT removeRequested(index); });
    rows_.push_back(Row{label, value, remove});
}

void CustomValuesEditor::showRows(const std::vector<CustomValueRow>& rows) {
    // Rows go from the end only, so the indices captured by the remaining rows stay valid.
    while (rows_.size() > rows.size()) {
        // Out of the form now, deleted later: the remove button being clicked may be one of them.
        for (QWidget* widget :
             {static_cast<QWidget*>(rows_.back().label), static_cast<QWidget*>(rows_.back().value),
              static_cast<QWidget*>(rows_.back().remove)}) {
            grid_->removeWidget(widget);
            widget->hide();
            // Hidden and unparented, they leave the editor at once while still alive; deleteLater
            // frees them from the event loop.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        rows_.pop_back();
    }
    while (rows_.size() < rows.size()) {
        addRow();
    }
    // Texts are written once the row counts match, through showText so unchanged fields are left
    // as they are.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        showText(rows_[i].label, rows[i].label);
        showText(rows_[i].value, rows[i].value);
    }
    empty_->setVisible(rows.empty());
}

void CustomValuesEditor::focusLastLabel() {
    if (!rows_.empty()) {
        // Only the last row's label, e.g. the row that showRows just added after an add.
        rows_.back().label->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace penwright::ui
