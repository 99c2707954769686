/*
 * Tests Penwright's own bus service through a second client connection on the fixture's session
 * bus. Method calls are checked for their effect on the AppModel, the Status property for what it
 * shows and hides, and PropertiesChanged for when it is sent. The file also covers the instance
 * claim that makes a second start activate the first. callOn builds raw method calls and waits
 * with the GUI loop running, so the service living in the same process can answer. The fixture
 * supplies startService, connect, the model, the simulated desktop, the picker and the activation
 * count.
 */
#include "SessionBusFixture.hpp"
#include "platform/linux/AppBusNames.hpp"
#include "support/Printers.hpp"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QObject>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

namespace appbus = linux_platform::appbus;

// The names come from appbus, so the test follows the names the app itself exports.
const QString serviceName = appbus::serviceName;
const QString objectPath = appbus::objectPath;
const QString interfaceName = appbus::interfaceName;
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A map as it arrives inside a variant: still marshalled (QDBusArgument) or already converted.
QVariantMap asMap(const QVariant& value) {
    // An a{sv} nested in a variant may still be marshalled. qdbus_cast demarshals it; otherwise
    // the variant already holds a map.
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    }
    return value.toMap();
}

// Every PropertiesChanged the service sends, in order.
class PropertiesChangedRecorder : public QObject {
    Q_OBJECT
public:
    // The three vectors are parallel: index i holds the interface, changed map and invalidated
    // names of the i-th signal.
    std::vector<QString> interfaces;
    std::vector<QVariantMap> changes;
    std::vector<QStringList> invalidations;

public Q_SLOTS:
    void record(const QString& interface, const QVariantMap& changed,
                const QStringList& invalidated) {
        interfaces.push_back(interface);
        changes.push_back(changed);
        invalidations.push_back(invalidated);
    }
};

class DBusServiceTest : public SessionBusFixture {
protected:
    // A call as another process makes it; the loop runs meanwhile so the service can answer.
    QDBusMessage callOn(const QString& interface, const QString& method,
                        const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(serviceName, objectPath, interface, method);
        message.setArguments(arguments);
        // BlockWithGui keeps processing events while waiting, which is what lets the service on
        // this thread reply to the call.
        return client.call(message, QDBus::BlockWithGui);
    }
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        return callOn(interfaceName, method, arguments);
    }
    QVariantMap readStatus() {
        // Properties.Get takes interface and property name, and replies with one variant wrapping
        // the a{sv} map.
        const QDBusMessage reply = callOn(propertiesInterface, "Get", {interfaceName, "Status"});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // A malformed reply yields an empty map, so callers' checks fail on missing keys rather
        // than reading past the arguments.
        if (reply.arguments().size() != 1) {
            return {};
        }
        return asMap(reply.arguments().front().value<QDBusVariant>().variant());
    }
    std::shared_ptr<sim::SimElement> focusEmailField() {
        // The model is told of the new focus before any fill, so the next call sees the Email
        // field.
        auto email = browser.window()->add({.title = "Email", .frame = Rect{400, 300, 240, 22}});
        desktop.focus(email);
        model->refreshFocusedField();
        return email;
    }

    // The name is empty and the client is not connected until a test assigns connect() to it.
    QDBusConnection client{QString()};
};

TEST_F(DBusServiceTest, EachMethodReachesTheModel) {
    AppModel& m = onboardedModel();
    // Automatic fill is off so the field stays empty until the bus call fills it.
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    startService();
    client = connect();
    auto email = focusEmailField();

    EXPECT_EQ(call("FillFocusedField").type(), QDBusMessage::ReplyMessage);
    // The outcome is read only after advance(1) moves the fixture on.
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::filled);
    EXPECT_TRUE(email->text() == "jane@home.test") << "the e-mail field holds the profile's";

    EXPECT_EQ(call("Undo").type(), QDBusMessage::ReplyMessage);
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::undone);
    EXPECT_TRUE(email->text().empty());

    EXPECT_EQ(call("FillForm").type(), QDBusMessage::ReplyMessage);
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::filledForm);
    // The window holds only the Email field, so filling the form fills one.
    EXPECT_EQ(m.lastOutcome().filledCount, 1);

    EXPECT_EQ(call("SmartPaste").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(picker.shown, 1);

    EXPECT_EQ(call("SetPaused", {true}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(m.isPaused());
    // A string where a boolean is declared is rejected as an error, and the paused state does not
    // change.
    EXPECT_EQ(call("SetPaused", {QStringLiteral("no")}).type(), QDBusMessage::ErrorMessage)
        << "SetPaused takes a boolean";
    EXPECT_TRUE(m.isPaused());
    EXPECT_EQ(call("SetPaused", {false}).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(m.isPaused());

    EXPECT_EQ(activations, 0);
    EXPECT_EQ(call("Activate").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activations, 1);
}

TEST_F(DBusServiceTest, SmartPasteBeforeOnboardingOnlyAsksToFinishSetup) {
    AppModel& m = makeModel();
    startService();
    client = connect();
    // This checks the outcome is not already onboardingRequired, so the later match must come from
    // the SmartPaste call.
    ASSERT_NE(m.lastOutcome().status, FillStatus::onboardingRequired);
    EXPECT_EQ(call("SmartPaste").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::onboardingRequired);
    EXPECT_EQ(picker.shown, 0);
}

TEST_F(DBusServiceTest, StatusNamesTheStateButNoValue) {
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    startService();
    client = connect();
    focusEmailField();
    call("FillFocusedField");
    advance(1);
    m.setPaused(true);

    const QVariantMap status = readStatus();
    // QVariantMap keeps its keys sorted, which makes this exact list comparison stable.
    EXPECT_EQ(status.keys(),
              (QStringList{"activeProfile", "lastOutcome", "onboardingCompleted", "paused"}));
    EXPECT_EQ(status.value("paused").metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(status.value("onboardingCompleted").metaType(), QMetaType::fromType<bool>());
    EXPECT_TRUE(status.value("paused").toBool());
    EXPECT_TRUE(status.value("onboardingCompleted").toBool());
    EXPECT_EQ(status.value("activeProfile").toString().toStdString(),
              m.activeProfile().displayName);
    EXPECT_EQ(status.value("lastOutcome").toString().toStdString(), "Filled");
    // No value in Status may carry the profile's e-mail, even after a fill has used it.
    for (const QVariant& value : status) {
        EXPECT_FALSE(value.toString().contains("jane@home.test")) << "a profile value in Status";
    }

    // Read-only, and declared so.
    EXPECT_EQ(callOn(propertiesInterface, "Set",
                     {interfaceName, "Status", QVariant::fromValue(QDBusVariant(QVariantMap{}))})
                  .type(),
              QDBusMessage::ErrorMessage);
    const QDBusMessage introspection =
        callOn(QStringLiteral("org.freedesktop.DBus.Introspectable"), "Introspect");
    ASSERT_EQ(introspection.arguments().size(), 1);
    const QString xml = introspection.arguments().front().toString();
    // Introspection must declare Status as read-only and list each method.
    EXPECT_TRUE(xml.contains(R"(<property name="Status" type="a{sv}" access="read")"))
        << xml.toStdString();
    for (const char* method :
         {"Activate", "SmartPaste", "FillFocusedField", "FillForm", "Undo", "SetPaused"}) {
        EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"%1\"").arg(method))) << method;
    }
}

TEST_F(DBusServiceTest, PropertiesChangedFollowsTheStatusWithoutItsValue) {
    AppModel& m = onboardedModel();
    startService();
    client = connect();
    PropertiesChangedRecorder recorder;
    ASSERT_TRUE(client.connect(serviceName, objectPath, propertiesInterface, "PropertiesChanged",
                               &recorder, SLOT(record(QString, QVariantMap, QStringList))));

    m.setPaused(true);
    // The signal arrives asynchronously, so the loop runs until the recorder has one.
    ASSERT_TRUE(runUntil([&] { return !recorder.changes.empty(); }));
    EXPECT_TRUE(readStatus().value("paused").toBool()) << "a read after the signal";
    // A change the status does not show is not announced: the next signal is the resume.
    m.updateSettings([](AppSettings& s) { s.historyLimit = 100; });
    m.setPaused(false);
    ASSERT_TRUE(runUntil([&] { return recorder.changes.size() >= 2; }));
    EXPECT_FALSE(readStatus().value("paused").toBool());
    // Any listener on the bus gets the signal, whoever it is: it names the property only.
    for (std::size_t i = 0; i < recorder.changes.size(); ++i) {
        EXPECT_EQ(recorder.interfaces[i], interfaceName);
        // The change map is empty and only the name Status is invalidated, so a listener must call
        // Get to learn the value.
        EXPECT_TRUE(recorder.changes[i].isEmpty()) << "the signal carried the status";
        EXPECT_EQ(recorder.invalidations[i], QStringList{"Status"});
    }
    // A short wait afterwards confirms no late extra signal arrived beyond the pause and the
    // resume.
    runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.changes.size(), 2u);
}

TEST_F(DBusServiceTest, SecondInstanceActivatesTheFirstAndStepsAside) {
    makeModel();
    startService();
    // The fixture's service already holds the name, so the new connection asks it to activate and
    // steps aside.
    EXPECT_EQ(ui::claimInstanceOrActivate(connect()), ui::InstanceClaim::activatedRunning)
        << "the name is taken";
    EXPECT_EQ(activations, 1) << "the first Penwright was asked to come up";

    // Once the first has gone, the next one is the instance.
    ASSERT_TRUE(serviceConnection.interface()->unregisterService(serviceName));
    EXPECT_EQ(ui::claimInstanceOrActivate(connect()), ui::InstanceClaim::ours);
    EXPECT_EQ(activations, 1);
}

TEST_F(DBusServiceTest, WithoutASessionBusPenwrightRunsAnyway) {
    // The unreachable socket path leaves the connection disconnected, and the claim still returns
    // ours so Penwright runs alone.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "no-bus");
    ASSERT_FALSE(none.isConnected());
    EXPECT_EQ(ui::claimInstanceOrActivate(none), ui::InstanceClaim::ours);
    // The named connection is removed from Qt's registry so the name does not linger.
    QDBusConnection::disconnectFromBus("no-bus");
}

} // namespace
} // namespace penwright::ui_test

#include "DBusServiceTest.moc"
