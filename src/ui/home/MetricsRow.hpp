#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class SymbolLabel;

// How much Penwright has to work with: recent and pinned copies, learned fields and the active
// profile's filled-in values, each a number over its title.
class MetricsRow final : public QWidget {
    Q_OBJECT
public:
    explicit MetricsRow(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
    std::array<QLabel*, 4> values_{};
    SymbolLabel* profileSymbol_ = nullptr;
};

} // namespace penwright::ui
