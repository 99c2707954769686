/*
 * A spin box bound to settings.historyLimit. validate lets short out-of-range numbers be typed,
 * fixup clamps them to the range, and the valueChanged handler snaps the value to a step. The
 * handler writes to the model only when the snapped value differs from the stored one. refresh
 * shows the stored value with signals blocked, so it never writes back.
 */
#include "ui/settings/HistoryLimitBox.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QSignalBlocker>
#include <algorithm>

namespace penwright::ui {

HistoryLimitBox::HistoryLimitBox(AppModel& model, QWidget* parent)
    : QSpinBox(parent), model_(model) {
    setAccessibleName(uiText("Maximum retained items"));
    setRange(static_cast<int>(AppModel::minimumHistoryLimit),
             static_cast<int>(AppModel::maximumHistoryLimit));
    setSingleStep(step);
    // With keyboard tracking off, valueChanged fires on Return or on leaving the box, not on each
    // keystroke.
    setKeyboardTracking(false);
    setMinimumWidth(90);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        const int limit = snapped(value);
        if (limit != model_.data().settings.historyLimit) {
            model_.updateSettings(
                [limit](AppSettings& settings) { settings.historyLimit = limit; });
        }
        // Shows the stored value, also when a snapped number was the one already stored.
        refresh();
    });
    refresh();
}

int HistoryLimitBox::snapped(int value) {
    // The value is rounded to the nearest multiple of step, with ties rounded up, then clamped.
    // For example, 37 gives (37+12)/25*25 = 25, 38 gives 50/25*25 = 50, and 6000 rounds to 6000
    // and is clamped to the maximum.
    const int nearest = (value + step / 2) / step * step;
    return std::clamp(nearest, static_cast<int>(AppModel::minimumHistoryLimit),
                      static_cast<int>(AppModel::maximumHistoryLimit));
}

QValidator::State HistoryLimitBox::validate(QString& input, int& position) const {
    const QValidator::State state = QSpinBox::validate(input, position);
    const QString digits = input.trimmed();
    const bool shortNumber =
        !digits.isEmpty() && digits.size() <= 6 &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    // Only an Invalid answer is softened, and only for one to six digits. So "24" or "5001" can be
    // typed, while a seventh digit is still refused. Acceptable and Intermediate pass through
    // unchanged.
    return state == QValidator::Invalid && shortNumber ? QValidator::Intermediate : state;
}

void HistoryLimitBox::fixup(QString& input) const {
    // Out of range ("24", "5001") becomes the nearest bound instead of the previous value.
    bool isNumber = false;
    const int typed = input.trimmed().toInt(&isNumber);
    if (isNumber) {
        // The number is clamped to the spin box's own range, set in the constructor. Input that is
        // not a number is left as it is.
        input = QString::number(std::clamp(typed, minimum(), maximum()));
    }
}

void HistoryLimitBox::refresh() {
    const QSignalBlocker quiet(this);
    // Without the blocker, setValue would run the valueChanged handler, which calls refresh again.
    setValue(static_cast<int>(model_.data().settings.historyLimit));
}

} // namespace penwright::ui
