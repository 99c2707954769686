#pragma once

#include <QScrollArea>

class QLabel;

namespace penwright::ui {

class Card;
class ModelSignals;
class SystemPermissionsCard;
class VaultSessionCard;

// The security section (never gated): the vault and this session's lock, the permissions,
// the boundaries Penwright keeps, and the vault's last failure when there is one.
class SecurityContent final : public QScrollArea {
    Q_OBJECT
public:
    explicit SecurityContent(ModelSignals& signals, QWidget* parent = nullptr);

    // The "Vault warning" card, shown only while the model has a vault or store failure.
    QWidget* vaultWarning() const;

private:
    void refresh();

    ModelSignals& signals_;
    VaultSessionCard* vault_;
    SystemPermissionsCard* permissions_;
    Card* warning_;
    QLabel* warningText_;
};

} // namespace penwright::ui
