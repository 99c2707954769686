#pragma once

#include "app/PermissionState.hpp"

#include <QFrame>
#include <QString>
#include <string>
#include <string_view>

class QLabel;

namespace penwright::ui {

class SymbolLabel;

// One permission at a glance: a symbol for where it stands, the permission's title and, under
// it, its state ("Granted", "Relaunch required", ...).
class PermissionBadge final : public QFrame {
    Q_OBJECT
public:
    PermissionBadge(std::string_view title, PermissionState state, std::string_view systemImage,
                    bool isReady, QWidget* parent = nullptr);

    void setState(PermissionState state, bool isReady);

    // The badge's own symbol until granted; then a check when ready, else a relaunch arrow.
    static std::string_view symbolFor(PermissionState state, std::string_view systemImage,
                                      bool isReady);
    // "Relaunch required" for a grant this process cannot use yet, else the state's label.
    static std::string_view captionFor(PermissionState state, bool isReady);

    const std::string& symbol() const;
    QString caption() const;

private:
    std::string systemImage_;
    SymbolLabel* symbol_;
    QLabel* caption_;
};

} // namespace penwright::ui
