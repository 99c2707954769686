#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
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
//           fixed message), onboardingCompleted (b). When it changes, PropertiesChanged names
//           it as invalidated without its value: a signal goes to every listener on the bus,
//           a read can be checked.
//
// Nothing it answers carries a profile or clipboard value. The object answers every message on
// its path itself (QtDBus reads properties without telling who asks), so that method calls and
// Status reads from another Unix user are refused alike, with AccessDenied.
class DBusService final : public QDBusVirtualObject {
    Q_OBJECT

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

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    // The reply to a call on our interface, or an error.
    QDBusMessage callMethod(const QDBusMessage& message);
    QDBusMessage propertiesCall(const QDBusMessage& message) const;
    bool fromOurUser(const QDBusMessage& message, const QDBusConnection& connection) const;
    void publishStatusIfChanged();

    ModelSignals& signals_;
    std::function<void()> activate_;
    QDBusConnection connection_;
    QVariantMap publishedStatus_;
    bool exported_ = false;
};

enum class InstanceClaim {
    ours,             // this process is the one Penwright (or there is no session bus)
    activatedRunning, // our user's Penwright runs and was asked to come up: exit with 0
    ownedByOtherUser, // another Unix user's process holds the name: say so, exit non-zero
};

// The single-instance rule; call it first thing in main(), once the QApplication exists.
// Claims com.penwright.app on `connection`, never queueing for it. A name held by another
// user's process is never asked to Activate: it is not this user's Penwright.
InstanceClaim claimInstanceOrActivate(QDBusConnection connection = QDBusConnection::sessionBus());

// What a second launch says when the name belongs to another user.
inline constexpr const char* nameOwnedByOtherUserText =
    "Penwright cannot start: another user's program holds Penwright's name on this session bus.";

// Says it on standard error and, when started from the desktop rather than a terminal, in a
// message box.
void reportNameOwnedByOtherUser();

} // namespace penwright::ui
