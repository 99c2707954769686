/*
 * Assembles the Home page as a resizable scroll area that holds a header, four cards in a fixed
 * order and a footer. Each card gets the model from ModelSignals. The view listens to the changed
 * signal and, on each emission, refreshes all four cards in the order they appear on the page.
 * FocusedFieldCard and MetricsRow each also refresh once in their own constructors.
 */
#include "ui/home/HomeView.hpp"

#include "app/AppModel.hpp"
#include "ui/home/FocusedFieldCard.hpp"
#include "ui/home/MetricsRow.hpp"
#include "ui/home/PauseCard.hpp"
#include "ui/home/PermissionsCard.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PageHeader.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

HomeView::HomeView(ModelSignals& signals, QWidget* parent) : QScrollArea(parent) {
    AppModel& model = signals.model();
    setAccessibleName(uiText("Home"));
    setFrameShape(QFrame::NoFrame);
    // The page widget follows the viewport's width, so cards widen with the window instead of
    // keeping their size hint.
    setWidgetResizable(true);
    // Cards reflow down to their content's width; below that the page scrolls sideways rather
    // than clipping buttons.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(16);
    column->addWidget(new PageHeader(
        "Ready when you are",
        "Local context from your profiles and clipboard, matched to the field in front of you.",
        "sparkles.rectangle.stack", page));
    column->addSpacing(4);
    pauseCard_ = new PauseCard(model, page);
    metrics_ = new MetricsRow(model, page);
    focusedField_ = new FocusedFieldCard(model, page);
    permissions_ = new PermissionsCard(model, page);
    column->addWidget(pauseCard_);
    column->addWidget(metrics_);
    column->addWidget(focusedField_);
    column->addWidget(permissions_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(6);
    auto* lock = new SymbolLabel({}, 14, page);
    lock->setSymbol("lock.shield.fill", palette().color(QPalette::PlaceholderText));
    auto* footerText =
        new QLabel(uiText("Encrypted on this Mac \u00B7 no cloud \u00B7 no LLM \u00B7 "
                          "no telemetry \u00B7 screenshots are never stored"),
                   page);
    styleCaption(footerText);
    footerText->setWordWrap(true);
    footer->addWidget(lock, 0, Qt::AlignVCenter);
    footer->addWidget(footerText, 1);
    column->addLayout(footer);
    // The trailing stretch keeps the cards at the top when the window is taller than the page.
    column->addStretch(1);
    // setWidget is called after the layout is complete, so the scroll area takes the page's full
    // size hint.
    setWidget(page);

    // Connecting with this as the context object ends the connection when the view is destroyed.
    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
}

void HomeView::refresh() {
    pauseCard_->refresh();
    metrics_->refresh();
    focusedField_->refresh();
    permissions_->refresh();
}

} // namespace penwright::ui
