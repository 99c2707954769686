#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QToolButton;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// Why the last fill did what it did: the focused field's type, role and metadata, the source
// chosen and whether text recognition helped. Collapsed until the user opens it.
class DecisionDetails final : public QWidget {
    Q_OBJECT
public:
    explicit DecisionDetails(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
    QToolButton* toggle_;
    QWidget* rows_;
    std::array<QLabel*, 5> values_{};
};

} // namespace penwright::ui
