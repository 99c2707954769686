#pragma once

#include <QWidget>
#include <string_view>

class QLabel;
class QStackedLayout;

namespace penwright::ui {

class ModelSignals;

// Wraps a section that shows the private archive: the section while the session is unlocked,
// else the lock with its title, the explanation, the unlock button and the last failure.
class VaultGate final : public QWidget {
    Q_OBJECT
public:
    VaultGate(ModelSignals& signals, std::string_view title, QWidget* content,
              QWidget* parent = nullptr);

    bool showsContent() const;

private:
    void refresh();

    ModelSignals& signals_;
    QStackedLayout* pages_;
    QWidget* gate_;
    QWidget* content_;
    QLabel* error_;
};

} // namespace penwright::ui
