#pragma once

#include "ui/settings/SettingsPage.hpp"

#include <vector>

class QCheckBox;
class QComboBox;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class HistoryLimitBox;
class SettingToggle;

// "Privacy": the pause switch, how long and how much clipboard history is kept, and what
// never leaves the computer.
class PrivacyTab final : public SettingsPage {
    Q_OBJECT
public:
    explicit PrivacyTab(AppModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    AppModel& model_;
    QCheckBox* pause_;
    QComboBox* retention_;
    HistoryLimitBox* historyLimit_;
    std::vector<SettingToggle*> toggles_;
};

} // namespace penwright::ui
