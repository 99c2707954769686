/*
 * Renders the Smart Paste panel and the fill toast. The panel uses a sim with demoModel and a
 * focused e-mail field, so focusedField() has a value; it is shown with the demo candidates and
 * then with nothing. The toast needs no model and shows the sample outcomes for filled and
 * no-candidate.
 */
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "support/SampleOutcomes.hpp"
#include "ui/panels/FillToastPanel.hpp"
#include "ui/panels/SmartPastePanel.hpp"

namespace penwright::screenshots {
namespace {

constexpr QSize panelSize{ui::SmartPastePanel::panelWidth, ui::SmartPastePanel::panelHeight};
constexpr QSize toastSize{ui::FillToastPanel::toastWidth, ui::FillToastPanel::toastHeight};

} // namespace

void renderPanels(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        demoModel(sim);
        focusEmailField(sim);
        ui::SmartPastePanel panel(nullptr);
        // Clipboard and pinned values masked, as when the setting asks for it.
        panel.show(demoCandidates(), sim.model->focusedField(), true, [](RankedCandidate) {});
        folder.save(QStringLiteral("panel-smart-paste"), &panel, panelSize);
        // An empty list with no focused field gives the empty state.
        panel.show({}, std::nullopt, true, [](RankedCandidate) {});
        folder.save(QStringLiteral("panel-smart-paste-empty"), &panel, panelSize);
        panel.hide();
    }
    {
        ui::FillToastPanel toast;
        toast.present(
            test_support::sampleOutcome(FillStatus::filled), [] {}, [] {});
        folder.save(QStringLiteral("toast-filled"), &toast, toastSize);
        toast.present(
            test_support::sampleOutcome(FillStatus::noCandidate), [] {}, [] {});
        folder.save(QStringLiteral("toast-no-candidate"), &toast, toastSize);
        toast.dismiss();
    }
}

} // namespace penwright::screenshots
