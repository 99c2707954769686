#pragma once

#include "ui/settings/SettingsPage.hpp"

#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class SettingToggle;

// "General": the active profile, start-up and taskbar choices, the Smart Paste shortcut and
// what this build is.
class GeneralTab final : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralTab(AppModel& model, QWidget* parent = nullptr);
    void refresh() override;

    // The version as this build shows it ("0.1.0 (local source build)").
    static QString versionText();

private:
    AppModel& model_;
    QComboBox* profile_;
    std::vector<SettingToggle*> toggles_;
    QWidget* shortcutWarning_;
    QLabel* shortcutWarningText_;
    // The profiles the picker lists (identifier and name each), to rebuild it only on change.
    std::vector<std::string> listedProfiles_;
};

} // namespace penwright::ui
