#pragma once

#include <QWidget>
#include <memory>

namespace penwright {
class AppModel;
class TaskScope;
} // namespace penwright

namespace penwright::ui {

class PermissionRow;

// Accessibility, Screen Recording and Contacts: where each stands and the one step it needs.
class SystemPermissionsCard final : public QWidget {
    Q_OBJECT
public:
    explicit SystemPermissionsCard(AppModel& model, QWidget* parent = nullptr);
    ~SystemPermissionsCard() override;
    void refresh();

private:
    AppModel& model_;
    PermissionRow* accessibility_;
    PermissionRow* screenRecording_;
    PermissionRow* contacts_;
    // Last: a pending contacts request ends before the rows go. (Held by pointer: moc cannot
    // read the coroutine headers.)
    std::unique_ptr<TaskScope> tasks_;
};

} // namespace penwright::ui
