/*
 * A settings page of read-only local diagnostics (three permission statuses and whether the last
 * result used OCR) and three destructive actions. Each action sits behind a non-blocking
 * confirmation and runs its model call only when the user confirms. The two actions that can make
 * onboarding due again then call onboardingDue, which uses the owner's callback to bring
 * onboarding forward. refresh rewrites the four diagnostic values from the model and runs once at
 * construction.
 */
#include "ui/settings/AdvancedTab.hpp"

#include "app/AppModel.hpp"
#include "ui/settings/Confirmation.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {

AdvancedTab::AdvancedTab(AppModel& model, std::function<void()> showOnboarding, QWidget* parent)
    : SettingsPage(parent), model_(model), showOnboarding_(std::move(showOnboarding)) {
    Card* diagnostics = addSection("Diagnostics (local)");
    accessibility_ = addValueRow(diagnostics, "Accessibility");
    screenRecording_ = addValueRow(diagnostics, "Screen Recording");
    contacts_ = addValueRow(diagnostics, "Contacts");
    ocr_ = addValueRow(diagnostics, "OCR in last result");
    addNote(diagnostics, "No profile or clipboard values are logged.");

    Card* resets = addSection("");
    // Resetting mappings leaves onboarding alone, so unlike the other two actions it does not call
    // onboardingDue afterwards.
    addConfirmedButton(resets, "Reset Learned Mappings\u2026", "Reset all learned mappings?", "",
                       "Reset Mappings", [this] { model_.resetLearnedMappings(); });
    addConfirmedButton(resets, "Show Onboarding Again\u2026", "Show onboarding again?", "",
                       "Show Onboarding", [this] {
                           model_.resetOnboarding();
                           onboardingDue();
                       });
    addConfirmedButton(resets, "Erase All Penwright Data\u2026",
                       "Erase the encrypted vault, profiles, clipboard, pins, activity, mappings, "
                       "and Keychain key?",
                       "This cannot be undone. Launch at login will also be disabled and "
                       "onboarding will restart.",
                       "Erase All Local Data", [this] {
                           // onboardingDue runs whether or not the erase succeeded. Because it
                           // checks the model's onboardingCompleted flag, an erase that changed
                           // nothing shows no onboarding.
                           model_.eraseAllLocalData();
                           onboardingDue();
                       });
    refresh();
}

void AdvancedTab::addConfirmedButton(Card* card, std::string_view title, std::string_view question,
                                     std::string_view detail, std::string_view confirm,
                                     std::function<void()> confirmed) {
    auto* button = new QPushButton(card);
    setButtonTitle(button, title);
    styleBordered(button);
    // ConfirmationText holds string_views, and the lambda copies the views, not the characters.
    // The strings passed in must therefore outlive the button; every caller here passes string
    // literals.
    const ConfirmationText text{question, detail, confirm};
    connect(button, &QPushButton::clicked, this, [this, text, confirmed = std::move(confirmed)] {
        openConfirmation(this, text, confirmed);
    });
    card->content()->addWidget(button, 0, Qt::AlignLeft);
}

void AdvancedTab::onboardingDue() {
    // A failed erase leaves everything as it was, onboarding included.
    if (!model_.data().onboardingCompleted && showOnboarding_) {
        showOnboarding_();
    }
}

void AdvancedTab::refresh() {
    PermissionCenter& permissions = model_.permissions();
    setLabelValue(*accessibility_, uiText(rawValue(permissions.accessibility())));
    setLabelValue(*screenRecording_, uiText(permissions.screenRecordingStatusText()));
    setLabelValue(*contacts_, uiText(rawValue(permissions.contacts())));
    // This reads "Yes" only when the model's last outcome recorded usedOCR.
    setLabelValue(*ocr_, uiText(model_.lastOutcome().usedOCR ? "Yes" : "No"));
}

} // namespace penwright::ui
