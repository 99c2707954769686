/*
 * Builds the Home card for the focused field: a headline and a type capsule, an optional note
 * about web pages, three fill commands, an outcome band with Undo, and the DecisionDetails panel
 * beneath. The constructor only lays widgets out and wires buttons to the model. All changing
 * content is written by refresh(), which the constructor calls last and which also refreshes the
 * nested details panel. The button handlers do not refresh the card themselves, so new model state
 * shows only when refresh() runs again.
 */
#include "ui/home/FocusedFieldCard.hpp"

#include "app/AppModel.hpp"
#include "ui/home/DecisionDetails.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// The title is set through setButtonTitle rather than the button's constructor text; the icon is
// drawn at 16 by 16 pixels.
QPushButton* commandButton(const char* title, const char* symbol, QWidget* parent) {
    auto* button = new QPushButton(symbolIcon(symbol), QString(), parent);
    setButtonTitle(button, title);
    button->setIconSize(QSize(16, 16));
    return button;
}

// Both the single-field fill and the whole-form fill count as success. Every other status gets the
// neutral info symbol.
bool isSuccess(FillStatus status) {
    return status == FillStatus::filled || status == FillStatus::filledForm;
}

} // namespace

FocusedFieldCard::FocusedFieldCard(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    QVBoxLayout* content = card->content();
    content->setSpacing(12);

    // Where focus is, and what kind of field it is.
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* caption = new QLabel(uiText("Focused field"), card);
    styleCaption(caption);
    headline_ = new QLabel(card);
    headline_->setAccessibleName(uiText("Focused field"));
    headline_->setWordWrap(true);
    styleHeadline(headline_);
    texts->addWidget(caption);
    texts->addWidget(headline_);
    top->addLayout(texts, 1);

    capsule_ = new QFrame(card);
    capsule_->setObjectName(QStringLiteral("typeCapsule"));
    // The capsule's colours are taken from the palette's highlight once, here: the background uses
    // alpha 36 out of 255, and the text uses darker(125). The style sheet is not rebuilt later.
    QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlpha(36);
    // A fixed height, so the corners can be exactly half of it.
    capsule_->setFixedHeight(26);
    // With a 26-pixel height, a 13-pixel radius gives fully round ends. The QLabel rule keeps the
    // capsule's labels from painting a background over the fill.
    capsule_->setStyleSheet(QStringLiteral("QFrame#typeCapsule { background: %1; border-radius: "
                                           "13px; } QLabel { color: %2; background: transparent; }")
                                .arg(fill.name(QColor::HexArgb), accent.darker(125).name()));
    auto* capsuleRow = new QHBoxLayout(capsule_);
    capsuleRow->setContentsMargins(10, 0, 12, 0);
    capsuleRow->setSpacing(6);
    capsuleSymbol_ = new SymbolLabel({}, 14, capsule_);
    capsuleText_ = new QLabel(capsule_);
    capsuleText_->setAccessibleName(uiText("Field type"));
    QFont callout = capsuleText_->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.95);
    callout.setWeight(QFont::DemiBold);
    capsuleText_->setFont(callout);
    capsuleRow->addWidget(capsuleSymbol_);
    capsuleRow->addWidget(capsuleText_);
    top->addWidget(capsule_, 0, Qt::AlignVCenter);
    content->addLayout(top);

    // Why the automatic fill leaves web pages alone, where the desktop hides the user's input.
    webPagesNote_ = new QLabel(card);
    webPagesNote_->setAccessibleName(uiText("Automatic fill"));
    // The note's text is fixed; refresh() only decides whether it is visible.
    setLabelValue(*webPagesNote_, uiText(automaticFillSkipsWebPagesText));
    webPagesNote_->setWordWrap(true);
    styleCaption(webPagesNote_);
    content->addWidget(webPagesNote_);

    content->addWidget(divider(card));

    // The fill commands; each starts the model's operation and returns at once.
    auto* commands = new QHBoxLayout;
    commands->setSpacing(8);
    fillField_ = commandButton("Fill focused field", "rectangle.and.pencil.and.ellipsis", card);
    styleProminent(fillField_);
    fillForm_ = commandButton("Fill blank fields", "list.bullet.rectangle", card);
    styleBordered(fillForm_);
    smartPaste_ = commandButton("Smart Paste", "text.insert", card);
    styleBorderless(smartPaste_);
    connect(fillField_, &QPushButton::clicked, this, [this] { model_.startFillFocusedField(); });
    connect(fillForm_, &QPushButton::clicked, this, [this] { model_.startFillForm(); });
    connect(smartPaste_, &QPushButton::clicked, this, [this] { model_.showSmartPaste(); });
    commands->addWidget(fillField_);
    commands->addWidget(fillForm_);
    commands->addWidget(smartPaste_);
    commands->addStretch(1);
    content->addLayout(commands);

    // How the last attempt ended, on a quiet band of its own.
    auto* outcomeBand = new QFrame(card);
    outcomeBand->setObjectName(QStringLiteral("outcomeBand"));
    outcomeBand->setStyleSheet(
        QStringLiteral("QFrame#outcomeBand { background: palette(window); border-radius: 8px; }"));
    auto* outcome = new QHBoxLayout(outcomeBand);
    outcome->setContentsMargins(10, 6, 6, 6);
    outcome->setSpacing(8);
    outcomeSymbol_ = new SymbolLabel({}, 18, outcomeBand);
    outcomeDetail_ = new QLabel(outcomeBand);
    outcomeDetail_->setAccessibleName(uiText("Last outcome"));
    outcomeDetail_->setWordWrap(true);
    // Undo is parented to the outcome band so it sits next to the result it reverses. refresh()
    // shows it only while the model can undo.
    undo_ = commandButton("Undo", "arrow.uturn.backward", outcomeBand);
    styleBordered(undo_);
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undo(); });
    outcome->addWidget(outcomeSymbol_, 0, Qt::AlignVCenter);
    outcome->addWidget(outcomeDetail_, 1);
    outcome->addWidget(undo_);
    content->addWidget(outcomeBand);

    details_ = new DecisionDetails(model_, card);
    content->addWidget(details_);
    refresh();
}

void FocusedFieldCard::refresh() {
    const auto& field = model_.focusedField();
    // A field whose application name is missing or empty counts as unnamed, so the headline falls
    // back to the prompt.
    const bool named = field && field->applicationName && !field->applicationName->empty();
    setLabelValue(*headline_, named ? QString::fromStdString(*field->applicationName)
                                    : uiText("Switch to a form and focus a blank field"));
    // Without a focused field the capsule is hidden. Its symbol and text keep their last values,
    // unseen.
    capsule_->setVisible(field.has_value());
    if (field) {
        const QColor accent = palette().color(QPalette::Highlight).darker(125);
        // A custom type name takes precedence over the semantic type and gets the generic tag
        // symbol.
        if (field->customTypeName) {
            capsuleSymbol_->setSymbol("tag.fill", accent);
            setLabelValue(*capsuleText_, QString::fromStdString(*field->customTypeName));
        } else {
            capsuleSymbol_->setSymbol(systemImage(field->semanticType), accent);
            setLabelValue(*capsuleText_, uiText(displayName(field->semanticType)));
        }
    }

    // The note shows only while automatic fill is on and the model cannot see the user's own
    // input, the case its text explains.
    webPagesNote_->setVisible(model_.data().settings.automaticFocusedFieldFill &&
                              !model_.seesUserInput());

    // Pausing disables all three fill commands; Undo's visibility depends only on canUndo().
    const bool enabled = !model_.isPaused();
    fillField_->setEnabled(enabled);
    fillForm_->setEnabled(enabled);
    smartPaste_->setEnabled(enabled);

    const FillOutcome& last = model_.lastOutcome();
    if (isSuccess(last.status)) {
        outcomeSymbol_->setSymbol("checkmark.circle.fill", successColor());
    } else {
        outcomeSymbol_->setSymbol("info.circle", palette().color(QPalette::PlaceholderText));
    }
    // The detail text comes from the outcome itself, whichever symbol was chosen above.
    setLabelValue(*outcomeDetail_, uiText(last.detail()));
    undo_->setVisible(model_.canUndo());
    // The nested panel is refreshed through this card, so callers only need to refresh the card.
    details_->refresh();
}

} // namespace penwright::ui
