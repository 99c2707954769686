/*
 * A checkbox bound by a member pointer to one boolean setting: each click writes that field
 * through the model, and refresh reads it back.
 */
#include "ui/settings/SettingToggle.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QSignalBlocker>

namespace penwright::ui {

SettingToggle::SettingToggle(AppModel& model, std::string_view title, bool AppSettings::*field,
                             QWidget* parent)
    : QCheckBox(uiText(title), parent), model_(model), field_(field) {
    setAccessibleName(uiText(title));
    // `clicked`, not `toggled`: re-reading the model must not write it back.
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        model_.updateSettings(
            [field = field_, on](AppSettings& settings) { settings.*field = on; });
    });
    refresh();
}

void SettingToggle::refresh() {
    // Silences toggled and stateChanged while the stored value is shown, so anything listening to
    // the box sees no change caused by a re-read.
    const QSignalBlocker quiet(this);
    setChecked(model_.data().settings.*field_);
}

} // namespace penwright::ui
