#pragma once

#include "model/AppSettings.hpp"

#include <QCheckBox>
#include <string_view>

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// A switch for one boolean of the settings: shows the stored value, and a click writes that one
// field through the model's settings update (which saves the vault and applies the change).
class SettingToggle final : public QCheckBox {
    Q_OBJECT
public:
    SettingToggle(AppModel& model, std::string_view title, bool AppSettings::*field,
                  QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& model_;
    bool AppSettings::*field_;
};

} // namespace penwright::ui
