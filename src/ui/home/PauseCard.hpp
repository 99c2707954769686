#pragma once

#include <QWidget>

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// Shown while Penwright is paused: says what is off and offers to resume.
class PauseCard final : public QWidget {
    Q_OBJECT
public:
    explicit PauseCard(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
};

} // namespace penwright::ui
