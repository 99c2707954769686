#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

namespace penwright::ui {

class ModelSignals;

// When Accessibility becomes granted while Penwright runs, the applications that started before
// cannot be filled until they restart (toolkits read the switch at start): say which.
class RestartNotice final : public QObject {
    Q_OBJECT
public:
    // The names of the running applications the accessibility bus does not show.
    using HiddenApplications = std::function<std::vector<std::string>()>;

    // The window the notice belongs to, if one is built (else it stands alone).
    using Window = std::function<QWidget*()>;

    RestartNotice(ModelSignals& signals, HiddenApplications hidden, Window window,
                  QObject* parent = nullptr);

    // The notice on screen, if any.
    QMessageBox* notice() const { return notice_; }

    static QString text(const std::vector<std::string>& names);

private:
    void refresh();

    ModelSignals& signals_;
    HiddenApplications hidden_;
    Window window_;
    bool wasGranted_;
    QPointer<QMessageBox> notice_;
};

} // namespace penwright::ui
