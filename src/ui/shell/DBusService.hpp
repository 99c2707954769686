#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>
#include <functional>

namespace penwright::ui {

class ModelSignals;

// Penwright on the session bus, for scripts and desktop shortcuts (`penwright-cli app` is one):
// object /com/penwright/app, interface com.penwright.app (names in platform/linux/AppBusNames).
//
//   Activate()          brings the main window up (the shell's callback)
//   SmartPaste()        AppModel::showSmartPaste
//   FillFocusedField()  AppModel::startFillFocusedField
//   FillForm()          AppModel::startFillForm
//   Undo()              AppModel::undo
//   SetPaused(b)        AppModel::setPaused
//   Status  a{sv}, read-only: paused (b), activeProfile (s, display name), lastOutcome (s, the
//           fixed message), onboardingCompleted (b); PropertiesChanged is sent when it changes.
//
// Nothing it answers carries a profile or clipboard value. Method calls from another Unix user
// are refused with AccessDenied.
class DBusService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.penwright.app") // appbus::interfaceName
    Q_PROPERTY(QVariantMap Status READ status)

public:
    // Exports the object on `connection` (the name is claimed by claimInstanceOrActivate, which
    // runs first). `activate` brings the main window up. `signals` outlives the service.
    DBusService(ModelSignals& signals, std::function<void()> activate,
                QDBusConnection connection = QDBusConnection::sessionBus(),
                QObject* parent = nullptr);
    ~DBusService() override;

    // False when the object could not be exported (no bus, or the path is taken).
    bool isExported() const { return exported_; }
    QVariantMap status() const;

public Q_SLOTS:
    void Activate();
    void SmartPaste();
    void FillFocusedField();
    void FillForm();
    void Undo();
    void SetPaused(bool paused);

private:
    bool callerIsOurUser();
    void publishStatusIfChanged();

    ModelSignals& signals_;
    std::function<void()> activate_;
    QDBusConnection connection_;
    QVariantMap publishedStatus_;
    bool exported_ = false;
};

// The single-instance rule; call it first thing in main(), once the QApplication exists.
// Claims com.penwright.app on `connection` (never queueing for it) and returns true when this
// process is the one Penwright, or when there is no session bus. Returns false when another
// Penwright owns the name: that one has been asked to Activate (its window comes up) and this
// process should exit with status 0.
bool claimInstanceOrActivate(QDBusConnection connection = QDBusConnection::sessionBus());

} // namespace penwright::ui
