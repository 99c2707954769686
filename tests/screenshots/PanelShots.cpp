#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "ui/panels/FillToastPanel.hpp"
#include "ui/panels/SmartPastePanel.hpp"

namespace penwright::screenshots {
namespace {

constexpr QSize panelSize{ui::SmartPastePanel::panelWidth, ui::SmartPastePanel::panelHeight};
constexpr QSize toastSize{ui::FillToastPanel::toastWidth, ui::FillToastPanel::toastHeight};

FillOutcome outcome(FillStatus status) {
    FillOutcome o;
    o.status = status;
    o.fieldType = FieldType::email;
    if (status == FillStatus::filled) {
        o.source = CandidateSource::profile;
        o.sourceName = "Personal";
    }
    return o;
}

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
        panel.show({}, std::nullopt, true, [](RankedCandidate) {});
        folder.save(QStringLiteral("panel-smart-paste-empty"), &panel, panelSize);
        panel.hide();
    }
    {
        ui::FillToastPanel toast;
        toast.present(
            outcome(FillStatus::filled), [] {}, [] {});
        folder.save(QStringLiteral("toast-filled"), &toast, toastSize);
        toast.present(
            outcome(FillStatus::noCandidate), [] {}, [] {});
        folder.save(QStringLiteral("toast-no-candidate"), &toast, toastSize);
        toast.dismiss();
    }
}

} // namespace penwright::screenshots
