/*
 * Exports one D-Bus object as a virtual object that answers each call itself. handleMessage checks
 * the caller's user first. It routes Properties calls to propertiesCall and this interface's
 * methods to callMethod, which forwards them to the model or the activate callback. On every model
 * change the status map is rebuilt and compared with the last published one, and an invalidating
 * PropertiesChanged signal goes out only when the two differ. claimInstanceOrActivate decides at
 * startup whether this process takes the bus name or hands over to the running owner.
 */
#include "ui/shell/DBusService.hpp"

#include "app/AppModel.hpp"
#include "fill/FillStatus.hpp"
#include "platform/linux/AppBusNames.hpp"
#include "ui/shell/ModelSignals.hpp"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMessageBox>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace penwright::ui {
namespace {

namespace appbus = linux_platform::appbus;

// Uses the view's explicit length, since a string_view need not end in a null character.
QString qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

DBusService::DBusService(ModelSignals& signals, std::function<void()> activate,
                         QDBusConnection connection, QObject* parent)
    : QDBusVirtualObject(parent), signals_(signals), activate_(std::move(activate)),
      connection_(std::move(connection)) {
    exported_ = connection_.registerVirtualObject(appbus::objectPath, this);
    // Seeding with the current status means a later model change signals only if the status
    // differs from this starting map.
    publishedStatus_ = status();
    connect(&signals_, &ModelSignals::changed, this, [this] { publishStatusIfChanged(); });
}

DBusService::~DBusService() {
    if (exported_) {
        connection_.unregisterObject(appbus::objectPath);
    }
}

// Get wraps this map in a variant, and publishing compares it as a whole, so a change in any one
// of the four keys counts.
QVariantMap DBusService::status() const {
    const AppModel& model = signals_.model();
    return {
        {appbus::pausedKey, model.isPaused()},
        {appbus::activeProfileKey, QString::fromStdString(model.activeProfile().displayName)},
        {appbus::lastOutcomeKey, qstring(penwright::message(model.lastOutcome().status))},
        {appbus::onboardingCompletedKey, model.data().onboardingCompleted},
    };
}

// Only this interface is described; handleMessage leaves the standard ones to QtDBus. The property
// is marked as invalidating, which matches the empty changed-values map sent in
// publishStatusIfChanged.
QString DBusService::introspect(const QString&) const {
    return QStringLiteral(R"(  <interface name="com.penwright.app">
    <method name="Activate"/>
    <method name="SmartPaste"/>
    <method name="FillFocusedField"/>
    <method name="FillForm"/>
    <method name="Undo"/>
    <method name="SetPaused">
      <arg name="paused" type="b" direction="in"/>
    </method>
    <property name="Status" type="a{sv}" access="read">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="invalidates"/>
      <annotation name="org.qtproject.QtDBus.QtTypeName" value="QVariantMap"/>
    </property>
  </interface>
)");
}

bool DBusService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Returning false for anything but a method call tells QtDBus the message was not handled
    // here.
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    const QString interface = message.interface();
    if (interface == QLatin1String("org.freedesktop.DBus.Introspectable")) {
        return false; // QtDBus answers from introspect()
    }
    QDBusMessage reply;
    // The user check comes before any dispatch, so a caller from another user gets AccessDenied on
    // every interface, Properties included.
    if (!fromOurUser(message, connection)) {
        reply = message.createErrorReply(QDBusError::AccessDenied,
                                         QStringLiteral("Penwright only answers its own user"));
    } else if (interface == QLatin1String("org.freedesktop.DBus.Properties")) {
        reply = propertiesCall(message);
    } else if (interface.isEmpty() || interface == QLatin1String(appbus::interfaceName)) {
        reply = callMethod(message);
    } else {
        reply = message.createErrorReply(QDBusError::UnknownInterface,
                                         QStringLiteral("No such interface: ") + interface);
    }
    // The method has already run even when the caller wants no reply; only the reply is dropped.
    if (!message.isReplyRequired()) {
        return true;
    }
    connection.send(reply);
    return true;
}

bool DBusService::fromOurUser(const QDBusMessage& message,
                              const QDBusConnection& connection) const {
    // The session bus is the user's own, but a bus configured to let other users in must not
    // let them fill, pause or watch on this user's behalf.
    const auto uid = connection.interface()->serviceUid(message.service());
    return uid.isValid() && uid.value() == ::getuid();
}

QDBusMessage DBusService::callMethod(const QDBusMessage& message) {
    const QString method = message.member();
    const QVariantList arguments = message.arguments();
    if (method == QLatin1String("SetPaused")) {
        // The argument must already be a bool; any other type, such as an integer, is refused
        // rather than converted.
        if (arguments.size() != 1 || arguments.front().metaType() != QMetaType::fromType<bool>()) {
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("SetPaused takes one boolean"));
        }
        signals_.model().setPaused(arguments.front().toBool());
        return message.createReply();
    }
    // Each no-argument method maps to one action. An empty Activate callback is skipped, and the
    // call still gets a normal reply.
    const std::pair<const char*, std::function<void()>> plain[] = {
        {"Activate",
         [this] {
             if (activate_) {
                 activate_();
             }
         }},
        {"SmartPaste", [this] { signals_.model().showSmartPaste(); }},
        {"FillFocusedField", [this] { signals_.model().startFillFocusedField(); }},
        {"FillForm", [this] { signals_.model().startFillForm(); }},
        {"Undo", [this] { signals_.model().undo(); }},
    };
    for (const auto& [name, run] : plain) {
        if (method == QLatin1String(name)) {
            if (!arguments.isEmpty()) {
                return message.createErrorReply(QDBusError::InvalidArgs,
                                                method + QStringLiteral(" takes no arguments"));
            }
            run();
            return message.createReply();
        }
    }
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No such method: ") + method);
}

QDBusMessage DBusService::propertiesCall(const QDBusMessage& message) const {
    const QString method = message.member();
    const QVariantList arguments = message.arguments();
    // An empty interface name in the first argument counts as ours, as it does for plain calls.
    const auto ourInterface = [&] {
        return !arguments.isEmpty() && (arguments.front().toString().isEmpty() ||
                                        arguments.front().toString() == appbus::interfaceName);
    };
    // A Get for another interface, or with the wrong argument count, falls through to the
    // InvalidArgs error at the end.
    if (method == QLatin1String("Get") && arguments.size() == 2 && ourInterface()) {
        if (arguments.at(1).toString() != QLatin1String(appbus::statusProperty)) {
            return message.createErrorReply(QDBusError::UnknownProperty,
                                            QStringLiteral("No such property"));
        }
        // The map is wrapped in QDBusVariant so the reply carries it as a variant, as Get's
        // signature requires.
        return message.createReply(QVariant::fromValue(QDBusVariant(status())));
    }
    if (method == QLatin1String("GetAll") && arguments.size() == 1) {
        if (!ourInterface()) {
            // GetAll for any other interface answers with an empty map, not an error.
            return message.createReply(QVariant::fromValue(QVariantMap{}));
        }
        return message.createReply(
            QVariant::fromValue(QVariantMap{{appbus::statusProperty, status()}}));
    }
    if (method == QLatin1String("Set") && arguments.size() == 3) {
        return message.createErrorReply(QDBusError::PropertyReadOnly,
                                        QStringLiteral("Penwright's properties are read-only"));
    }
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("Unexpected Properties call"));
}

void DBusService::publishStatusIfChanged() {
    QVariantMap current = status();
    // Model changes that leave these four values alone send no signal.
    if (current == publishedStatus_) {
        return;
    }
    // Stored before the export check, so an unexported service still tracks the latest status.
    publishedStatus_ = current;
    if (!exported_) {
        return;
    }
    // Invalidated only: listeners of our user read the new value, which is checked.
    QDBusMessage changed = QDBusMessage::createSignal(
        appbus::objectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The arguments are the interface name, an empty changed-values map and the name of the
    // invalidated property.
    changed << QString(appbus::interfaceName) << QVariantMap{}
            << QStringList{QString(appbus::statusProperty)};
    connection_.send(changed);
}

InstanceClaim claimInstanceOrActivate(QDBusConnection connection) {
    // Without a session bus there is nobody to hand over to; Penwright still runs (a bare X
    // session has no bus), and the data directory's instance lock keeps a second copy off the
    // vault.
    if (!connection.isConnected() || connection.interface() == nullptr) {
        return InstanceClaim::ours;
    }
    // DontQueueService makes the request fail at once, instead of waiting in line, when another
    // connection owns the name.
    const auto claimed = connection.interface()->registerService(
        appbus::serviceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // A bus that refuses the name altogether (its policy) leaves us the same as no bus.
    if (!claimed.isValid() || claimed.value() == QDBusConnectionInterface::ServiceRegistered) {
        return InstanceClaim::ours;
    }
    // An owner whose user cannot be told is not known to be ours either.
    const auto owner = connection.interface()->serviceUid(appbus::serviceName);
    if (!owner.isValid() || owner.value() != ::getuid()) {
        return InstanceClaim::ownedByOtherUser;
    }
    const QDBusMessage activate = QDBusMessage::createMethodCall(
        appbus::serviceName, appbus::objectPath, appbus::interfaceName, "Activate");
    // With the GUI loop running, so that an owner in this very process (tests) can answer; a
    // hung owner holds the newcomer up for at most the timeout.
    constexpr int activateTimeoutMs = 10'000;
    // The reply is not examined: the result is activatedRunning even if the call fails or times
    // out.
    connection.call(activate, QDBus::BlockWithGui, activateTimeoutMs);
    return InstanceClaim::activatedRunning;
}

// Always writes to stderr. A dialog appears as well only when stderr is not a terminal and the Qt
// platform is neither offscreen nor minimal.
void reportNameOwnedByOtherUser() {
    std::fprintf(stderr, "penwright: %s\n", nameOwnedByOtherUserText);
    const QString platform = QApplication::platformName();
    if (::isatty(STDERR_FILENO) == 0 && platform != QStringLiteral("offscreen") &&
        platform != QStringLiteral("minimal")) {
        QMessageBox::critical(nullptr, QStringLiteral("Penwright"),
                              QString::fromUtf8(nameOwnedByOtherUserText));
    }
}

} // namespace penwright::ui
