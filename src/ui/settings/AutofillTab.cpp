/*
 * A settings page for automatic filling, in three parts: two switches bound to AppSettings flags,
 * a read-only list of command shortcuts, and what was decided for the focused field. Each switch
 * is a SettingToggle built from a table of titles and pointers to bool members, and each is kept
 * in toggles_ so refresh can resync it. The shortcut texts are read once at construction. The
 * decision rows are rewritten on every refresh.
 */
#include "ui/settings/AutofillTab.hpp"

#include "app/AppModel.hpp"
#include "ui/home/DecisionDetails.hpp"
#include "ui/settings/SettingToggle.hpp"
#include "ui/shell/AppActions.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

AutofillTab::AutofillTab(AppModel& model, const AppActions& actions, QWidget* parent)
    : SettingsPage(parent), model_(model) {
    Card* behavior = addSection("Behavior");
    // Each entry pairs a title with a pointer to member, for example &AppSettings::useOCRFallback,
    // so its SettingToggle reads and writes that one field. Adding a switch means adding a row
    // here.
    const std::pair<const char*, bool AppSettings::*> switches[] = {
        {"Automatically fill recognized blank focused fields",
         &AppSettings::automaticFocusedFieldFill},
        {"Use narrow local OCR when Accessibility metadata is insufficient",
         &AppSettings::useOCRFallback},
    };
    for (const auto& [title, field] : switches) {
        auto* toggle = new SettingToggle(model, title, field, behavior);
        behavior->content()->addWidget(toggle);
        toggles_.push_back(toggle);
    }
    addNote(behavior, "Penwright never overwrites an existing value, scrolls, submits a form, or "
                      "acts on consent, authorization, purchases, subscriptions, or "
                      "certifications.");

    // The shortcuts the commands really have: the desktop-wide one and the window's own.
    Card* commands = addSection("Commands");
    const auto keys = [](const QAction* action) {
        return action->shortcut().toString(QKeySequence::NativeText);
    };
    // These four values are set only once, here. A shortcut that changes later is not shown until
    // the tab is built again.
    setLabelValue(*addValueRow(commands, "Smart Paste"), smartPasteShortcutText());
    setLabelValue(*addValueRow(commands, "Fill focused field"), keys(actions.fillFocusedField()));
    setLabelValue(*addValueRow(commands, "Fill recognized blank fields"), keys(actions.fillForm()));
    setLabelValue(*addValueRow(commands, "Undo Penwright transaction"), keys(actions.undo()));

    Card* decision = addSection("Current decision");
    focusedApp_ = addValueRow(decision, "Focused app");
    semanticType_ = addValueRow(decision, "Semantic type");
    sourceChosen_ = addValueRow(decision, "Source chosen");
    lastResult_ = addValueRow(decision, "Last result");
    refresh();
}

void AutofillTab::refresh() {
    for (SettingToggle* toggle : toggles_) {
        toggle->refresh();
    }
    const auto& field = model_.focusedField();
    // The app name shows only when there is a focused field, it has an applicationName, and that
    // name is not empty. In every other case the row reads "None".
    const bool named = field && field->applicationName && !field->applicationName->empty();
    setLabelValue(*focusedApp_,
                  named ? QString::fromStdString(*field->applicationName) : uiText("None"));
    setLabelValue(*semanticType_, decisionSemanticType(model_));
    setLabelValue(*sourceChosen_, decisionSourceChosen(model_));
    setLabelValue(*lastResult_, uiText(model_.lastOutcome().detail()));
}

} // namespace penwright::ui
