#pragma once

#include <QWidget>

namespace penwright::ui {

class ModelSignals;

// What works on this desktop session, per feature; one line where everything does.
class DesktopSupportCard final : public QWidget {
    Q_OBJECT
public:
    explicit DesktopSupportCard(ModelSignals& signals, QWidget* parent = nullptr);
};

} // namespace penwright::ui
