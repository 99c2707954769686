#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace penwright {
class PermissionCenter;
} // namespace penwright

namespace penwright::ui {

class ModelSignals;

// Asks for Accessibility and Screen Recording, one card each; neither is needed to go on. Below,
// what works on this desktop session.
class PermissionsStep final : public QWidget {
    Q_OBJECT
public:
    PermissionsStep(ModelSignals& signals, QWidget* parent);

    // Reads the permission states again.
    void showPermissions();

private:
    struct PermissionCard {
        QLabel* symbol = nullptr;
        QLabel* note = nullptr;
        QPushButton* button = nullptr;
    };

    PermissionCard addCard(const char* title, const char* detail);
    void showCard(PermissionCard& card, const char* symbol, const char* title, bool granted,
                  const char* buttonText, const char* note);

    PermissionCenter& permissions_;
    bool screenReadingOffered_;
    PermissionCard accessibility_;
    PermissionCard screenRecording_;
};

} // namespace penwright::ui
