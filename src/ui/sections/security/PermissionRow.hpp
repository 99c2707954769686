#pragma once

#include "app/PermissionState.hpp"

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;

namespace penwright::ui {

class SymbolLabel;

// One permission on the security screen: what it is for, and either "Granted", a "Request"
// button, or "Relaunch required" with "Quit & Relaunch" for a grant this process cannot use yet
// (offered only when `relaunch` is given).
class PermissionRow final : public QWidget {
    Q_OBJECT
public:
    PermissionRow(std::string_view title, std::string_view detail, std::function<void()> request,
                  std::function<void()> relaunch, QWidget* parent = nullptr);

    void setState(PermissionState state, bool isReady);
    // Nothing to request: the session cannot offer what the permission is for.
    void setUnavailable();

    const std::string& symbol() const;
    // "Granted", "Relaunch required", "Not available on this desktop" or empty while the
    // request button shows.
    QString status() const;

private:
    std::string title_;
    SymbolLabel* symbol_;
    QLabel* status_;
    QPushButton* request_;
    QPushButton* relaunch_ = nullptr; // only for a grant that may need a new process
};

} // namespace penwright::ui
