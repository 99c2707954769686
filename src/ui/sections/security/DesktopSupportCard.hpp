#pragma once

#include <QWidget>

namespace penwright {
struct SessionFacts;
}

namespace penwright::ui {

// What works on this desktop session, per feature; one line where everything does.
class DesktopSupportCard final : public QWidget {
    Q_OBJECT
public:
    explicit DesktopSupportCard(const SessionFacts& session, QWidget* parent = nullptr);
};

} // namespace penwright::ui
