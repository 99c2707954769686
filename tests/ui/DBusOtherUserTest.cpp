// Penwright's bus object as another Unix user meets it: on a bus that lets every user in (a
// misconfigured or shared session bus), a second user's client is refused and cannot pose as
// Penwright. The other user's programs are python3 with GLib's D-Bus (system files only: the
// build tree may be private to its owner).
#include "SessionBusFixture.hpp"
#include "platform/linux/AppBusNames.hpp"
#include "unit/StoreTestSupport.hpp"

#include <QDBusConnectionInterface>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace penwright::ui_test {
namespace {

namespace fs = std::filesystem;
namespace appbus = linux_platform::appbus;
using test_support::runProcess;

// This Unix account runs the Python client. ensureOtherUser creates it if it is missing.
constexpr const char* otherUser = "penwright-test";
// The test registers this name on the shared bus to release the "own" client from its polling
// loop.
constexpr const char* doneName = "com.penwright.test.done";

// `calls` prints one line per attempt, "NAME RESULT" (ok, or the D-Bus error name); `own` takes
// Penwright's name, prints "owned" on standard error and holds it until the test's done name
// appears on the bus (or 20 s pass).
constexpr const char* otherUserClient = R"py(
import sys, time
from gi.repository import Gio, GLib
address, mode = sys.argv[1], sys.argv[2]
bus = Gio.DBusConnection.new_for_address_sync(address,
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
    Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
def call(destination, path, interface, method, arguments):
    try:
        return bus.call_sync(destination, path, interface, method, arguments, None,
                             Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error as error:
        return Gio.DBusError.get_remote_error(error) or error.message
def attempt(name, interface, method, arguments):
    reply = call("com.penwright.app", "/com/penwright/app", interface, method, arguments)
    print(name, reply if isinstance(reply, str) else "ok", flush=True)
def daemon(method, arguments):
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                method, arguments)
if mode == "calls":
    properties = "org.freedesktop.DBus.Properties"
    attempt("Get", properties, "Get", GLib.Variant("(ss)", ("com.penwright.app", "Status")))
    attempt("GetAll", properties, "GetAll", GLib.Variant("(s)", ("com.penwright.app",)))
    attempt("SetPaused", "com.penwright.app", "SetPaused", GLib.Variant("(b)", (True,)))
    attempt("FillFocusedField", "com.penwright.app", "FillFocusedField", None)
    attempt("Activate", "com.penwright.app", "Activate", None)
elif mode == "own":
    daemon("RequestName", GLib.Variant("(su)", ("com.penwright.app", 4)))
    print("owned", file=sys.stderr, flush=True)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        reply = daemon("NameHasOwner", GLib.Variant("(s)", (sys.argv[3],)))
        if not isinstance(reply, str) and reply.unpack()[0]:
            break
        time.sleep(0.05)
)py";

// A session bus of the test's own whose policy admits every user, in a folder others can reach.
class SharedBus {
public:
    SharedBus() {
        // The owner has full access, while group and others get traverse only, so the other user
        // can reach the socket by path without listing the folder.
        fs::permissions(folder_.path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path config = folder_.path() / "bus.conf";
        // The same address goes into the daemon's listen element and to both sides' connections.
        address = "unix:path=" + (folder_.path() / "bus").string();
        // The policy lets any user connect, own any name and send anywhere, so any AccessDenied
        // the test sees comes from Penwright's service, not from the bus.
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>" << address
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            << "<allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            << "<allow eavesdrop=\"true\"/>"
            << "<allow own=\"*\"/></policy></busconfig>\n";
        // With --fork the command returns once the daemon runs in the background, and --print-pid
        // writes its process id to standard output, which is read into pid_.
        const auto started = runProcess(
            "/usr/bin/dbus-daemon", {"--config-file=" + config.string(), "--fork", "--print-pid"});
        std::istringstream(started.out) >> pid_;
        // The socket is opened up only when the daemon appears to have started, since only then is
        // there a socket to change.
        if (started.exitCode == 0 && pid_ > 0) {
            // Connecting takes write access to the socket, whatever the daemon's umask gave it.
            fs::permissions(folder_.path() / "bus", fs::perms::all);
        }
    }
    // Only a daemon whose pid was read is signalled; pid_ stays 0 when none was.
    ~SharedBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
        }
    }
    bool running() const { return pid_ > 0; }

    std::string address;

private:
    // The folder holds the config and the socket. It is destroyed after the destructor body has
    // signalled the daemon.
    store_test::TempDir folder_;
    pid_t pid_ = 0;
};

// Returns true at once if the account exists. Otherwise it tries to add a system account with no
// home and a nologin shell. The useradd result is ignored, and success is judged by a second id
// lookup.
bool ensureOtherUser() {
    if (runProcess("/usr/bin/id", {"-u", otherUser}).exitCode == 0) {
        return true;
    }
    runProcess("/usr/sbin/useradd", {"--system", "--user-group", "--no-create-home", "--home-dir",
                                     "/nonexistent", "--shell", "/usr/sbin/nologin", otherUser});
    return runProcess("/usr/bin/id", {"-u", otherUser}).exitCode == 0;
}

class DBusOtherUserTest : public SessionBusFixture {
protected:
    void SetUp() override {
        SessionBusFixture::SetUp();
        // The skip comes after the fixture's SetUp, and gtest still runs TearDown, which copes
        // with bus_ and service_ being empty.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "a second Unix user needs root to act as it";
        }
        ASSERT_TRUE(ensureOtherUser()) << "the user " << otherUser << " could not be created";
        bus_ = std::make_unique<SharedBus>();
        ASSERT_TRUE(bus_->running()) << "dbus-daemon did not start";
    }
    void TearDown() override {
        // The service is dropped first, then each shared connection is closed, and only then is
        // the daemon stopped under them.
        service_.reset();
        for (const QString& name : connectionNames_) {
            QDBusConnection::disconnectFromBus(name);
        }
        bus_.reset();
        SessionBusFixture::TearDown();
    }

    QDBusConnection connectShared() {
        // Qt connection names are process-wide, so the static counter keeps each one distinct
        // across tests. The name is kept so TearDown can disconnect it.
        static int serial = 0;
        const QString name = QStringLiteral("penwright-shared-%1").arg(++serial);
        connectionNames_.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(bus_->address), name);
    }

    // The client as the other user, beside the loop so that our side can answer it.
    test_support::ProcessResult runAsOtherUser(std::vector<std::string> arguments) {
        // setpriv switches real and effective user and group to the other account with its groups,
        // then runs the inline script. The script gets the bus address as argv[1], then the mode
        // and its arguments.
        std::vector<std::string> command{
            "--reuid", otherUser,          "--regid", otherUser,       "--init-groups",
            "--",      "/usr/bin/python3", "-c",      otherUserClient, bus_->address};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // The process runs on a worker thread while runUntil spins this thread's event loop until
        // the future is ready. Waiting on get() directly would stop the service from replying, and
        // each client call would sit until its 5000 ms timeout.
        auto result = std::async(std::launch::async,
                                 [command] { return runProcess("/usr/bin/setpriv", command); });
        runUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return result.get();
    }

    std::unique_ptr<SharedBus> bus_;
    std::unique_ptr<ui::DBusService> service_;
    // This counts calls of the activate callback given to DBusService, which lets a test see
    // whether Activate reached it.
    int activations_ = 0;

private:
    std::vector<QString> connectionNames_;
};

TEST_F(DBusOtherUserTest, AnotherUserIsRefusedEveryCallAndTheStatus) {
    AppModel& m = onboardedModel();
    QDBusConnection ours = connectShared();
    ASSERT_TRUE(ours.isConnected());
    // Penwright must hold its own name first, so the other user's calls reach this service rather
    // than nobody.
    ASSERT_EQ(ui::claimInstanceOrActivate(ours), ui::InstanceClaim::ours);
    service_ = std::make_unique<ui::DBusService>(
        *signals, [this] { ++activations_; }, ours);
    ASSERT_TRUE(service_->isExported());

    const auto result = runAsOtherUser({"calls"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string denied = "org.freedesktop.DBus.Error.AccessDenied";
    // There is one line per attempt in the script's order, and every one is refused, including the
    // read-only Status property.
    EXPECT_EQ(result.out, "Get " + denied + "\nGetAll " + denied + "\nSetPaused " + denied +
                              "\nFillFocusedField " + denied + "\nActivate " + denied + "\n");
    // The refused SetPaused and Activate left the model unpaused and the callback unrun.
    EXPECT_FALSE(m.isPaused());
    EXPECT_EQ(activations_, 0);
}

TEST_F(DBusOtherUserTest, ASecondPenwrightDoesNotTakeAnotherUsersNameForItsOwn) {
    // No service is started: the other user's client is the first to take Penwright's name.
    makeModel();
    // The client holds the name until doneName appears, so it must run on a worker thread while
    // this thread goes on.
    std::future<test_support::ProcessResult> nameOwner = std::async(std::launch::async, [this] {
        return runProcess("/usr/bin/setpriv", {"--reuid", otherUser, "--regid", otherUser,
                                               "--init-groups", "--", "/usr/bin/python3", "-c",
                                               otherUserClient, bus_->address, "own", doneName});
    });
    QDBusConnection ours = connectShared();
    ASSERT_TRUE(ours.isConnected());
    // The test waits until the bus reports an owner for Penwright's name, so the claim below meets
    // a name held by the other user.
    const bool owned = runUntil(
        [&] { return ours.interface()->isServiceRegistered(appbus::serviceName).value(); });
    EXPECT_TRUE(owned) << "the other user's client did not take the name";
    if (owned) {
        // The claim finds the owner belongs to a different user and reports that, instead of
        // activating it as it would its own running instance.
        EXPECT_EQ(ui::claimInstanceOrActivate(ours), ui::InstanceClaim::ownedByOtherUser);
        // Nor does penwright-cli talk to it.
        for (const char* verb : {"status", "pause", "fill"}) {
            // env points the CLI at the shared bus. For every verb it must send nothing, exit with
            // 1 and explain the refusal on standard error.
            const auto cli =
                runProcess("/usr/bin/env", {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address,
                                            PENWRIGHT_CLI_PATH, "app", verb});
            EXPECT_EQ(cli.exitCode, 1) << verb;
            EXPECT_EQ(cli.out, "") << verb;
            EXPECT_EQ(cli.err, "penwright-cli: Penwright's name on the session bus is held by "
                               "another user's program; nothing was sent to it\n")
                << verb;
        }
    }
    // This runs even when the name was never seen, so the client ends promptly rather than after
    // its 20 s deadline.
    ours.interface()->registerService(doneName);
    const auto result = nameOwner.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

} // namespace
} // namespace penwright::ui_test
