#pragma once

#include <QSpinBox>

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// "Maximum retained items": 25 to 5000 in steps of 25. A typed number is written once it is
// finished (Return, or leaving the box), never per keystroke; the arrows write each step. A
// number between two steps goes to the nearest one.
class HistoryLimitBox final : public QSpinBox {
    Q_OBJECT
public:
    static constexpr int step = 25;

    explicit HistoryLimitBox(AppModel& model, QWidget* parent = nullptr);
    void refresh();

    // The allowed value nearest to `value`.
    static int snapped(int value);

protected:
    // Any short number may be typed ("5001" too): finishing it corrects it to the range.
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

private:
    AppModel& model_;
};

} // namespace penwright::ui
