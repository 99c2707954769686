#pragma once

#include <QWidget>

class QPushButton;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class PermissionBadge;

// Where Penwright's three permissions stand, with the one step each missing grant needs.
class PermissionsCard final : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsCard(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
    PermissionBadge* accessibility_ = nullptr;
    PermissionBadge* screenRecording_ = nullptr;
    PermissionBadge* contacts_ = nullptr;
    QPushButton* grantAccess_ = nullptr;
    QPushButton* relaunch_ = nullptr;
};

} // namespace penwright::ui
