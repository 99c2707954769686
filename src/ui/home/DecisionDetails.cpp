/*
 * Builds a collapsible panel of five titled rows that explain the last fill, plus two helpers that
 * format the semantic type and the chosen source. The constructor lays out a disclosure toggle
 * above a grid and keeps the value labels in values_ in row order. refresh() rewrites every value
 * from the model's focused field and last outcome. The constructor calls it once at the end, so
 * the labels are filled before the panel is first shown. The toggle's checked state alone decides
 * whether the rows are visible.
 */
#include "ui/home/DecisionDetails.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

namespace penwright::ui {
namespace {

// The order here fixes the indices refresh() writes to: 0 type, 1 role, 2 source, 3 OCR, 4
// metadata.
constexpr std::array<const char*, 5> rowTitles{"Semantic type", "Role", "Source chosen",
                                               "OCR fallback", "Metadata"};

// Empty text shows as an em dash, so a value cell never looks blank.
QString orDash(const std::string& text) {
    return text.empty() ? QStringLiteral("\u2014") : QString::fromStdString(text);
}

} // namespace

QString decisionSemanticType(const AppModel& model) {
    const auto& field = model.focusedField();
    return field ? uiText(displayName(field->semanticType)) : uiText("Unknown");
}

QString decisionSourceChosen(const AppModel& model) {
    // A missing source name becomes an empty string and so shows as a dash.
    return orDash(model.lastOutcome().sourceName.value_or(std::string()));
}

DecisionDetails::DecisionDetails(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), toggle_(new QToolButton(this)), rows_(new QWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // `showDebug` is the toggle's checked state: view state that lives as long as the view.
    setButtonTitle(toggle_, "Decision details");
    toggle_->setCheckable(true);
    toggle_->setChecked(false);
    toggle_->setAutoRaise(true);
    // A disclosure, not a pressed button: the arrow alone shows whether it is open.
    toggle_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; "
                                          "padding: 2px 0; }"));
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::RightArrow);
    toggle_->setCursor(Qt::PointingHandCursor);
    QFont semibold = toggle_->font();
    semibold.setWeight(QFont::DemiBold);
    toggle_->setFont(semibold);
    column->addWidget(toggle_, 0, Qt::AlignLeft);

    auto* grid = new QGridLayout(rows_);
    grid->setContentsMargins(22, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    // Each value label takes its row title as its accessible name, so assistive tools announce
    // what the value means. Values are selectable so they can be copied.
    for (std::size_t i = 0; i < rowTitles.size(); ++i) {
        auto* title = new QLabel(uiText(rowTitles[i]), rows_);
        styleSecondary(title);
        auto* value = new QLabel(rows_);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        value->setWordWrap(true);
        value->setAccessibleName(uiText(rowTitles[i]));
        const int row = static_cast<int>(i);
        grid->addWidget(title, row, 0, Qt::AlignTop | Qt::AlignLeft);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        values_[i] = value;
    }
    column->addWidget(rows_);
    // Starts hidden to match the unchecked toggle.
    rows_->setVisible(false);

    // The arrow and the rows' visibility change together in this one handler, so the arrow always
    // matches what is shown.
    connect(toggle_, &QToolButton::toggled, this, [this](bool expanded) {
        toggle_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        rows_->setVisible(expanded);
    });
    refresh();
}

void DecisionDetails::refresh() {
    const auto& field = model_.focusedField();
    const FillOutcome& outcome = model_.lastOutcome();
    setLabelValue(*values_[0], decisionSemanticType(model_));
    setLabelValue(*values_[1], orDash(field ? field->role : std::string()));
    setLabelValue(*values_[2], decisionSourceChosen(model_));
    setLabelValue(*values_[3], uiText(outcome.usedOCR ? "Used for this fill" : "Not used"));
    // With no field, or with empty metadata, this row shows a sentence instead of a dash.
    setLabelValue(*values_[4], field && !field->metadata.empty()
                                   ? QString::fromStdString(field->metadata)
                                   : uiText("No accessible metadata"));
}

} // namespace penwright::ui
