#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QString;
class QToolButton;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// The focused field's kind ("Unknown" without one) and the source the last fill chose ("—"
// without one), as Home and the settings window show them.
QString decisionSemanticType(const AppModel& model);
QString decisionSourceChosen(const AppModel& model);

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
