/*
 * Shows one card for Accessibility and one for Screen Recording, followed by a report of what
 * works in this desktop session. The constructor builds the cards, wires their buttons to the
 * permission center and calls showPermissions. showPermissions redraws each card's symbol, note,
 * button title and style from the current permission states, and the view calls it again on every
 * permission change. Screen Recording has three shapes: unavailable when the session offers no
 * screen reading, relaunch required when granted but not yet usable, or plain granted or request.
 */
#include "ui/onboarding/PermissionsStep.hpp"

#include "app/AppModel.hpp"
#include "app/CapabilityReport.hpp"
#include "app/PermissionCenter.hpp"
#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/CapabilityReportView.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

constexpr const char* accessibilitySymbol = "figure.wave";
constexpr const char* screenRecordingSymbol = "rectangle.dashed.badge.record";

} // namespace

PermissionsStep::PermissionsStep(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), permissions_(signals.model().permissions()),
      screenReadingOffered_(featureOffered(signals.model().session(), Feature::screenReading)) {
    QVBoxLayout* layout = stepLayout(this);
    layout->addWidget(stepTitle("Allow context, not surveillance", this));
    layout->addWidget(
        bodyText("macOS keeps these capabilities behind explicit permission gates.", this));
    accessibility_ = addCard(
        "Accessibility", "Reads the currently focused control and writes recognized blank fields.");
    screenRecording_ = addCard(
        "Screen Recording",
        "Used only when focused-field labels are insufficient, with a narrow in-memory crop.");
    layout->addWidget(secondaryText("You can continue and grant a permission later, but autofill "
                                    "requires Accessibility. Screen Recording is only needed for "
                                    "the OCR fallback.",
                                    this));
    auto* report = new CapabilityReportView(signals, this);
    // The caption is added only when some feature fails; the report itself is always shown.
    if (!report->everyFeatureWorks()) {
        layout->addSpacing(6);
        layout->addWidget(strongText("On this desktop", this));
    }
    layout->addWidget(report);
    layout->addStretch(1);

    connect(accessibility_.button, &QPushButton::clicked, this,
            [this] { permissions_.requestAccessibility(); });
    connect(screenRecording_.button, &QPushButton::clicked, this, [this] {
        // One button, two jobs: a grant that needs a new process offers the relaunch.
        if (isGranted(permissions_.screenRecording()) && !permissions_.screenRecordingReady()) {
            permissions_.relaunch();
        } else {
            permissions_.requestScreenRecording();
        }
    });
    showPermissions();
}

// Appends the card to the step's own layout, which stepLayout installed on this widget, hence the
// cast. The card owns the returned label and button pointers, which showCard uses to restyle them
// later.
PermissionsStep::PermissionCard PermissionsStep::addCard(const char* title, const char* detail) {
    auto* card = new Card(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    card->content()->addLayout(row);
    PermissionCard parts;
    parts.symbol = new QLabel(card);
    parts.symbol->setFixedSize(30, 30);
    row->addWidget(parts.symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(strongText(title, card));
    texts->addWidget(secondaryText(detail, card));
    parts.note = new QLabel(card);
    QFont noteFont = parts.note->font();
    noteFont.setBold(true);
    parts.note->setFont(noteFont);
    texts->addWidget(parts.note);
    row->addLayout(texts, 1);
    parts.button = new QPushButton(card);
    parts.button->setMinimumWidth(110);
    row->addWidget(parts.button, 0, Qt::AlignVCenter);
    static_cast<QVBoxLayout*>(layout())->addWidget(card);
    return parts;
}

void PermissionsStep::showCard(PermissionCard& card, const char* symbol, const char* title,
                               bool granted, const char* buttonText, const char* note) {
    // The symbol is drawn in the success colour when granted and the accent colour otherwise, at
    // the label's device pixel ratio so it stays sharp on high-density screens.
    card.symbol->setPixmap(symbolPixmap(symbol, 30, granted ? successColor() : accentColor(),
                                        card.symbol->devicePixelRatioF()));
    card.note->setText(note != nullptr ? uiText(note) : QString());
    // A null note hides the label, so the card takes no space for it.
    card.note->setVisible(note != nullptr);
    setButtonTitle(card.button, buttonText);
    // A granted permission gets the quieter bordered style; a missing one gets the prominent
    // style.
    if (granted) {
        styleBordered(card.button);
    } else {
        styleProminent(card.button);
    }
    // Two cards show the same words ("Request", "Granted"): the name says which permission.
    card.button->setAccessibleName(uiText(title) + QStringLiteral(": ") + uiText(buttonText));
}

void PermissionsStep::showPermissions() {
    const bool accessibility = isGranted(permissions_.accessibility());
    showCard(accessibility_, accessibilitySymbol, "Accessibility", accessibility,
             accessibility ? "Granted" : "Request", nullptr);
    const bool screenRecording = isGranted(permissions_.screenRecording());
    // When screen reading is not offered, the Unavailable card is shown whatever the permission
    // state is.
    if (!screenReadingOffered_) {
        // Nothing to ask for: the session gives no screen to read.
        showCard(screenRecording_, screenRecordingSymbol, "Screen Recording", false, "Unavailable",
                 "Not available on this desktop");
        // showCard leaves the enabled state alone, so the button is disabled here; because
        // screenReadingOffered_ never changes, it stays disabled.
        screenRecording_.button->setEnabled(false);
    } else if (screenRecording && !permissions_.screenRecordingReady()) {
        // granted is true, so the symbol turns green while the button asks for a relaunch.
        showCard(screenRecording_, screenRecordingSymbol, "Screen Recording", true,
                 "Quit & Relaunch", "Relaunch required");
    } else {
        showCard(screenRecording_, screenRecordingSymbol, "Screen Recording", screenRecording,
                 screenRecording ? "Granted" : "Request", nullptr);
    }
}

} // namespace penwright::ui
