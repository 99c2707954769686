/*
 * Shows one clipboard entry in a modal dialog, looking the entry up by id in the application model
 * on every refresh instead of holding it. The constructor builds a title, a two-page stack (the
 * entry page, and a label for a vanished entry) and a row of actions that call the model with the
 * stored id, then listens to ModelSignals. refresh() chooses the page and the visible buttons,
 * applies masking to the original text and to each value, and rebuilds the value rows only when
 * the entry's value ids differ from those the rows hold. Each row's kind picker sends a correction
 * back to the model.
 */
#include "ui/sections/clipboard/ClipboardEntryInspector.hpp"

#include "app/AppModel.hpp"
#include "clipboard/SensitiveMask.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace penwright::ui {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* headline(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(uiText(text), parent);
    label->setAccessibleName(uiText(text));
    styleHeadline(label);
    return label;
}

// Linear search over the model's clipboard list; the pointer points into that list, so it is only
// good until the data next changes, which is why refresh() looks it up again each time.
const ClipboardEntry* findEntry(const AppModel& model, const Uuid& id) {
    const auto& entries = model.data().clipboard;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&id](const ClipboardEntry& entry) { return entry.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

// For example ("Value", 3) gives the translated word, a space and "3"; callers pass i + 1 so rows
// count from one.
QString numbered(std::string_view text, std::size_t number) {
    return uiText(text) + QLatin1Char(' ') + QString::number(number);
}

} // namespace

ClipboardEntryInspector::ClipboardEntryInspector(ModelSignals& signals, const Uuid& entryID,
                                                 QWidget* parent)
    : QDialog(parent), signals_(signals), entryID_(entryID) {
    // The dialog frees itself once closed, and window modality blocks only its parent window, not
    // the whole application.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(uiText("Clipboard item"));
    setAccessibleName(uiText("Clipboard item"));
    setMinimumWidth(560);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(12);
    auto* title = new QLabel(uiText("Clipboard item"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.35);
    big.setBold(true);
    title->setFont(big);
    title->setAccessibleName(uiText("Clipboard item"));
    column->addWidget(title);
    const QString explanation = uiText("Inspect, correct, split, or ungroup local structure.");
    auto* subtitle = new QLabel(explanation, this);
    subtitle->setAccessibleName(explanation);
    styleSecondary(subtitle);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addWidget(divider(this));

    // Page 0 is the entry page and page 1 the missing label; showsEntry() and refresh() rely on
    // this order.
    pages_ = new QStackedLayout;
    pages_->addWidget(makeEntryPage());
    auto* missing = new QLabel(uiText("Item no longer exists"), this);
    missing->setAccessibleName(uiText("Item no longer exists"));
    missing->setAlignment(Qt::AlignCenter);
    styleSecondary(missing);
    missing->setMinimumHeight(120);
    pages_->addWidget(missing);
    column->addLayout(pages_, 1);

    column->addWidget(divider(this));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The action lambdas capture the model by reference and read entryID_ when clicked; the dialog
    // updates only when the resulting data change arrives, so deleting switches it to the missing
    // page rather than closing it.
    AppModel& model = signals.model();
    split_ = new QPushButton(this);
    setButtonTitle(split_, "Split into Individual Items");
    styleBordered(split_);
    connect(split_, &QPushButton::clicked, this,
            [this, &model] { model.splitClipboardEntry(entryID_); });
    ungroup_ = new QPushButton(this);
    setButtonTitle(ungroup_, "Remove from Temporary Record");
    styleBordered(ungroup_);
    connect(ungroup_, &QPushButton::clicked, this,
            [this, &model] { model.ungroupClipboardEntry(entryID_); });
    delete_ = new QPushButton(symbolIcon("trash"), QString(), this);
    setButtonTitle(delete_, "Delete");
    styleBordered(delete_);
    connect(delete_, &QPushButton::clicked, this,
            [this, &model] { model.deleteClipboardEntry(entryID_); });
    auto* done = new QPushButton(this);
    setButtonTitle(done, "Done");
    styleProminent(done);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(split_);
    buttons->addWidget(ungroup_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(done);
    column->addLayout(buttons);

    // Data changes re-read the entry; session changes that leave the archive unlocked are ignored.
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::data) {
            refresh();
        } else if (change == ModelChange::session &&
                   !signals_.model().authenticator().isUnlocked()) {
            reject(); // the archive it shows was locked
        }
    });
    // Fills every widget for the current state; before this call the texts and value rows are
    // empty.
    refresh();
}

// Creates reveal_, original_ and values_ with no content; refresh() fills them, so the constructor
// must call this first.
QWidget* ClipboardEntryInspector::makeEntryPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* originalRow = new QHBoxLayout;
    originalRow->addWidget(headline("Original", page));
    originalRow->addStretch(1);
    reveal_ = new QPushButton(page);
    styleBorderless(reveal_);
    // The reveal state lives only in this dialog; each click flips it and refresh() reapplies
    // masking to the original and every value.
    connect(reveal_, &QPushButton::clicked, this, [this] {
        revealed_ = !revealed_;
        refresh();
    });
    originalRow->addWidget(reveal_);
    column->addLayout(originalRow);
    original_ = new QPlainTextEdit(page);
    original_->setReadOnly(true);
    original_->setAccessibleName(uiText("Original"));
    column->addWidget(original_);

    column->addSpacing(6);
    column->addWidget(headline("Extracted values", page));
    values_ = new QScrollArea(page);
    values_->setWidgetResizable(true);
    values_->setFrameShape(QFrame::NoFrame);
    values_->setMinimumHeight(90);
    styleThinScrollBar(values_);
    column->addWidget(values_, 1);
    return page;
}

bool ClipboardEntryInspector::showsEntry() const {
    return pages_->currentIndex() == 0;
}

void ClipboardEntryInspector::refresh() {
    const AppModel& model = signals_.model();
    const ClipboardEntry* entry = findEntry(model, entryID_);
    // Button visibility is set before the missing check, so once the entry is gone all three hide.
    split_->setVisible(entry != nullptr && entry->hasMultipleValues());
    ungroup_->setVisible(entry != nullptr && entry->groupID.has_value());
    delete_->setVisible(entry != nullptr);
    if (entry == nullptr) {
        pages_->setCurrentIndex(1);
        return;
    }
    pages_->setCurrentIndex(0);
    // Masking applies only with the setting on and a sensitive entry; the button then reads
    // "Reveal" while masked and "Mask" while revealed, and is hidden otherwise.
    const bool maskApplies = model.data().settings.maskSensitiveValues && entry->isSensitive;
    const bool masked = maskApplies && !revealed_;
    reveal_->setVisible(maskApplies);
    setButtonTitle(reveal_, masked ? "Reveal" : "Mask");
    const QString original = fromUtf8(SensitiveMask::value(entry->originalText, masked));
    // Only a changed text is written, so a refresh that leaves it alone does not reset the box's
    // selection or scroll.
    if (original_->toPlainText() != original) {
        original_->setPlainText(original);
        // Short texts get a short box; long ones scroll inside six lines.
        const int lines = std::clamp(static_cast<int>(original.count(QLatin1Char('\n'))) + 1, 2, 6);
        // For example three line breaks give 4 lines and a height of 4 line spacings plus 16; a
        // single line is raised to 2 and twenty lines capped at 6.
        original_->setFixedHeight(lines * original_->fontMetrics().lineSpacing() + 16);
    }

    // The four-iterator form also compares lengths: any change in count, order or id of the values
    // rebuilds every row, otherwise the rows are reused, and the loop below relies on valueRows_
    // matching entry->values one to one.
    const bool sameValues = std::equal(
        valueRows_.begin(), valueRows_.end(), entry->values.begin(), entry->values.end(),
        [](const ValueRow& row, const SemanticValue& value) { return row.valueID == value.id; });
    if (!sameValues) {
        rebuildValueRows(*entry);
    }
    for (std::size_t i = 0; i < valueRows_.size(); ++i) {
        const SemanticValue& value = entry->values[i];
        setLabelValue(*valueRows_[i].value, fromUtf8(SensitiveMask::value(value.value, masked)));
        QComboBox* type = valueRows_[i].type;
        const int at = type->findData(static_cast<int>(value.type));
        if (type->currentIndex() != at) {
            // The blocker keeps this programmatic change from emitting the picker's signals;
            // corrections go out only through activated, which a user's choice emits.
            const QSignalBlocker quiet(type);
            type->setCurrentIndex(at);
        }
    }
}

void ClipboardEntryInspector::rebuildValueRows(const ClipboardEntry& entry) {
    // takeWidget hands the old box back to the caller, and deleteLater frees it from the event
    // loop rather than at once.
    if (QWidget* old = values_->takeWidget()) {
        old->deleteLater();
    }
    valueRows_.clear();
    auto* box = new QWidget(values_);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 6, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    AppModel& model = signals_.model();
    for (std::size_t i = 0; i < entry.values.size(); ++i) {
        // Each row's handler captures the value id, not the row index, so a correction names the
        // value; the picker dies with its box on the next rebuild, ending the connection.
        const Uuid valueID = entry.values[i].id;
        const int row = static_cast<int>(i);
        auto* value = new QLabel(box);
        value->setAccessibleName(numbered("Value", i + 1));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        grid->addWidget(value, row, 0);
        auto* caption = new QLabel(uiText("Type"), box);
        styleSecondary(caption);
        grid->addWidget(caption, row, 1);
        auto* type = new QComboBox(box);
        type->setAccessibleName(numbered("Type of value", i + 1));
        // Every kind is an item carrying its integer value as data; refresh() finds the current
        // kind by that data and the handler casts it back.
        for (const FieldType kind : EnumCases<FieldType>::all) {
            type->addItem(uiText(displayName(kind)), static_cast<int>(kind));
        }
        type->setMinimumContentsLength(14);
        caption->setBuddy(type);
        connect(type, &QComboBox::activated, this, [this, &model, type, valueID] {
            model.correctClipboardValue(entryID_, valueID,
                                        static_cast<FieldType>(type->currentData().toInt()));
        });
        grid->addWidget(type, row, 2);
        valueRows_.push_back({valueID, value, type});
    }
    // The stretch sits on the row after the last value, keeping the rows at the top of the scroll
    // area.
    grid->setRowStretch(static_cast<int>(entry.values.size()), 1);
    // The scroll area takes ownership of the box and, being resizable, sizes it to its width.
    values_->setWidget(box);
}

} // namespace penwright::ui
