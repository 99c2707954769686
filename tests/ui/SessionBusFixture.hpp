#pragma once

#include "UiFixture.hpp"
#include "support/RunProcess.hpp"
#include "ui/shell/DBusService.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <future>
#include <gio/gio.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright::ui_test {

// The application model with a private session bus of its own (never the user's): GLib's test
// bus starts a dbus-daemon and stops it, or its watcher does if the test dies.
class SessionBusFixture : public UiFixture {
protected:
    void SetUp() override {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        address = g_test_dbus_get_bus_address(bus_);
    }
    void TearDown() override {
        service.reset();
        for (const QString& name : connectionNames_) {
            QDBusConnection::disconnectFromBus(name);
        }
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }

    // A new connection to the private bus, as another process would have.
    QDBusConnection connect() {
        static int serial = 0;
        const QString name = QStringLiteral("penwright-test-%1").arg(++serial);
        connectionNames_.push_back(name);
        return QDBusConnection::connectToBus(QString::fromStdString(address), name);
    }

    // The running Penwright over the model made last: claims the name on a connection of its
    // own and exports the service there.
    void startService() {
        serviceConnection = connect();
        ASSERT_EQ(ui::claimInstanceOrActivate(serviceConnection), ui::InstanceClaim::ours);
        service = std::make_unique<ui::DBusService>(
            *signals, [this] { ++activations; }, serviceConnection);
        ASSERT_TRUE(service->isExported());
    }

    // Runs the loop until `done` holds (bounded, so that a fault fails instead of hanging).
    static bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }

    // Runs the loop for `duration`, for signals that must not come.
    static void runFor(std::chrono::milliseconds duration) {
        QEventLoop loop;
        QTimer::singleShot(duration, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // penwright-cli on the private bus. It runs beside the loop, which answers its calls.
    test_support::ProcessResult runCli(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"DBUS_SESSION_BUS_ADDRESS=" + address, PENWRIGHT_CLI_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        auto result = std::async(std::launch::async, [command] {
            return test_support::runProcess("/usr/bin/env", command);
        });
        runUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return result.get();
    }

    std::string address;
    QDBusConnection serviceConnection{QString()};
    std::unique_ptr<ui::DBusService> service;
    int activations = 0;

private:
    GTestDBus* bus_ = nullptr;
    std::vector<QString> connectionNames_;
};

} // namespace penwright::ui_test
