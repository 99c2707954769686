#include "ui/shell/DBusService.hpp"

#include "app/AppModel.hpp"
#include "fill/FillStatus.hpp"
#include "platform/linux/AppBusNames.hpp"
#include "ui/shell/ModelSignals.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace penwright::ui {
namespace {

namespace appbus = linux_platform::appbus;

QString qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

DBusService::DBusService(ModelSignals& signals, std::function<void()> activate,
                         QDBusConnection connection, QObject* parent)
    : QObject(parent), signals_(signals), activate_(std::move(activate)),
      connection_(std::move(connection)) {
    exported_ = connection_.registerObject(appbus::objectPath, this,
                                           QDBusConnection::ExportAllSlots |
                                               QDBusConnection::ExportAllProperties);
    publishedStatus_ = status();
    connect(&signals_, &ModelSignals::changed, this, [this] { publishStatusIfChanged(); });
}

DBusService::~DBusService() {
    if (exported_) {
        connection_.unregisterObject(appbus::objectPath);
    }
}

QVariantMap DBusService::status() const {
    const AppModel& model = signals_.model();
    return {
        {appbus::pausedKey, model.isPaused()},
        {appbus::activeProfileKey, QString::fromStdString(model.activeProfile().displayName)},
        {appbus::lastOutcomeKey, qstring(penwright::message(model.lastOutcome().status))},
        {appbus::onboardingCompletedKey, model.data().onboardingCompleted},
    };
}

void DBusService::publishStatusIfChanged() {
    QVariantMap current = status();
    if (current == publishedStatus_) {
        return;
    }
    publishedStatus_ = current;
    if (!exported_) {
        return;
    }
    QDBusMessage changed = QDBusMessage::createSignal(
        appbus::objectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    changed << QString(appbus::interfaceName)
            << QVariantMap{{appbus::statusProperty, std::move(current)}} << QStringList();
    connection_.send(changed);
}

bool DBusService::callerIsOurUser() {
    if (!calledFromDBus()) {
        return true;
    }
    // The session bus is the user's own, but a bus configured to let other users in must not
    // let them fill or pause on this user's behalf.
    const auto uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid()) {
        return true;
    }
    sendErrorReply(QDBusError::AccessDenied, "Penwright only answers its own user");
    return false;
}

void DBusService::Activate() {
    if (callerIsOurUser() && activate_) {
        activate_();
    }
}

void DBusService::SmartPaste() {
    if (callerIsOurUser()) {
        signals_.model().showSmartPaste();
    }
}

void DBusService::FillFocusedField() {
    if (callerIsOurUser()) {
        signals_.model().startFillFocusedField();
    }
}

void DBusService::FillForm() {
    if (callerIsOurUser()) {
        signals_.model().startFillForm();
    }
}

void DBusService::Undo() {
    if (callerIsOurUser()) {
        signals_.model().undo();
    }
}

void DBusService::SetPaused(bool paused) {
    if (callerIsOurUser()) {
        signals_.model().setPaused(paused);
    }
}

bool claimInstanceOrActivate(QDBusConnection connection) {
    // Without a session bus there is nobody to hand over to; Penwright still runs (a bare X
    // session has no bus), and the data directory's instance lock keeps a second copy off the
    // vault.
    if (!connection.isConnected() || connection.interface() == nullptr) {
        return true;
    }
    const auto claimed = connection.interface()->registerService(
        appbus::serviceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // A bus that refuses the name altogether (its policy) leaves us the same as no bus.
    if (!claimed.isValid() || claimed.value() == QDBusConnectionInterface::ServiceRegistered) {
        return true;
    }
    const QDBusMessage activate = QDBusMessage::createMethodCall(
        appbus::serviceName, appbus::objectPath, appbus::interfaceName, "Activate");
    // With the GUI loop running, so that an owner in this very process (tests) can answer; a
    // hung owner holds the newcomer up for at most the timeout.
    constexpr int activateTimeoutMs = 10'000;
    connection.call(activate, QDBus::BlockWithGui, activateTimeoutMs);
    return false;
}

} // namespace penwright::ui
