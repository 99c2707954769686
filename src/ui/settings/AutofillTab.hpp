#pragma once

#include "ui/settings/SettingsPage.hpp"

#include <vector>

class QLabel;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class AppActions;
class SettingToggle;

// "Autofill": when Penwright fills by itself, the commands with their shortcuts, and what it
// decided for the field in front of the user.
class AutofillTab final : public SettingsPage {
    Q_OBJECT
public:
    AutofillTab(AppModel& model, const AppActions& actions, QWidget* parent = nullptr);
    void refresh() override;

private:
    AppModel& model_;
    std::vector<SettingToggle*> toggles_;
    QLabel* focusedApp_;
    QLabel* semanticType_;
    QLabel* sourceChosen_;
    QLabel* lastResult_;
};

} // namespace penwright::ui
