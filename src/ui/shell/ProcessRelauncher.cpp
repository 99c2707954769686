/*
 * Starts a detached copy of this program with this process's pid after the after-process option,
 * reports through the event loop whether it started, and quits through the loop too. The new copy
 * passes its own arguments to waitForPredecessor, which checks every 50 ms until that pid is gone
 * or a zombie, or until the timeout runs out.
 */
#include "ui/shell/ProcessRelauncher.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <unistd.h>

namespace penwright::ui {

void ProcessRelauncher::launchNewInstance(std::function<void(std::optional<std::string>)> done) {
    QStringList arguments = arguments_;
    // The pid goes after the stored arguments, so the new copy finds it as the word right after
    // the option, e.g. `--after-process 4211`.
    arguments << QString::fromLatin1(afterProcessOption)
              << QString::number(QCoreApplication::applicationPid());
    const bool started = QProcess::startDetached(program_, arguments);
    // Answered from the loop, as the interface promises.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [started, done = std::move(done)] {
            done(started ? std::nullopt
                         : std::optional<std::string>("The new copy of Penwright could not be "
                                                      "started."));
        },
        Qt::QueuedConnection);
}

void ProcessRelauncher::terminate() {
    // Queued, so the exit happens once control is back in the loop, after the caller has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

namespace {

// Alive and not a zombie waiting for its parent.
bool isRunning(pid_t pid) {
    // Signal 0 only tests that the process exists. EPERM means it exists under another user, so it
    // still counts as alive.
    if (::kill(pid, 0) != 0 && errno != EPERM) {
        return false;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself hold ')' or spaces, so the last ')' is used. The
    // state letter sits two bytes after it, past one space.
    const qsizetype afterName = line.lastIndexOf(')');
    // A line whose layout can't be read counts as running. Only state 'Z' counts as ended.
    return afterName < 0 || afterName + 2 >= line.size() || line[afterName + 2] != 'Z';
}

} // namespace

bool waitForPredecessor(const QStringList& arguments, double timeoutSeconds) {
    const qsizetype at =
        arguments.indexOf(QString::fromLatin1(ProcessRelauncher::afterProcessOption));
    if (at < 0 || at + 1 >= arguments.size()) {
        return true;
    }
    bool ok = false;
    const pid_t pid = static_cast<pid_t>(arguments[at + 1].toLongLong(&ok));
    // A malformed or non-positive pid is not waited on, because kill with 0 or a negative pid
    // addresses process groups.
    if (!ok || pid <= 0) {
        return true;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // With a timeout of 0 the pid is checked once, and false comes back at once if it still runs.
    while (isRunning(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

} // namespace penwright::ui
