/*
 * Tests the relaunch helpers with real processes. waitForPredecessor takes a command line and a
 * timeout in seconds and returns true once the process named after the after-process option has
 * ended, or when no valid process is named. Predecessors are either a shell that creates a marker
 * file after a short sleep or a forked child that pauses until it is killed, so these tests rely
 * on POSIX fork, kill and waitid. ProcessRelauncher reports its result through a callback only
 * after the event loop runs, so the launch tests call processEvents before reading the answer.
 */
#include "ui/shell/ProcessRelauncher.hpp"

#include "unit/StoreTestSupport.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace penwright::ui {
namespace {

// Builds the command line a relaunched copy would get. For pid 4242 the list is "--hidden", the
// option text taken from afterProcessOption, then "4242".
QStringList after(pid_t pid) {
    return {QStringLiteral("--hidden"), QString::fromLatin1(ProcessRelauncher::afterProcessOption),
            QString::number(pid)};
}

// A child of this test that runs until it is killed.
pid_t startLingeringChild() {
    // The child branch (pid 0) pauses forever, so it ends only by a signal. The parent gets the
    // child's pid, or -1 if fork fails, which callers catch with ASSERT_GT.
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (;;) {
            ::pause();
        }
    }
    return pid;
}

TEST(WaitForPredecessor, WithoutAProcessToWaitForThereIsNothingToWaitFor) {
    // Covers a missing option, the option without a value, a non-numeric value, and the pids 0 and
    // -1, none of which names a single process in POSIX kill terms.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--hidden")},
        {QStringLiteral("--after-process")},
        {QStringLiteral("--after-process"), QStringLiteral("not-a-pid")},
        {QStringLiteral("--after-process"), QStringLiteral("0")},
        {QStringLiteral("--after-process"), QStringLiteral("-1")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        // A zero timeout: the answer must not come from waiting.
        EXPECT_TRUE(waitForPredecessor(arguments, 0.0));
    }
}

TEST(WaitForPredecessor, WaitsUntilThePredecessorHasQuit) {
    store_test::TempDir dir;
    const QString marker = QString::fromStdString((dir / "quit").string());
    QProcess predecessor;
    // The shell receives the marker path as $0. It sleeps 0.2 s, then creates the file and exits,
    // so the file existing after the wait shows the wait lasted until the predecessor's last step.
    predecessor.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("sleep 0.2; : > \"$0\""), marker});
    ASSERT_TRUE(predecessor.waitForStarted());

    // The 30 s timeout is only an upper bound; the expected wait is about 0.2 s.
    EXPECT_TRUE(waitForPredecessor(after(static_cast<pid_t>(predecessor.processId())), 30.0));
    EXPECT_TRUE(QFile::exists(marker)) << "returned before the predecessor finished";
    predecessor.waitForFinished();
}

TEST(WaitForPredecessor, GivesUpOnAPredecessorThatKeepsRunning) {
    const pid_t pid = startLingeringChild();
    ASSERT_GT(pid, 0);
    // The child never exits, so a 0.3 s wait has to run out and return false.
    EXPECT_FALSE(waitForPredecessor(after(pid), 0.3));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(waitForPredecessor(after(pid), 0.0)) << "once reaped it is gone";
}

// A process that has exited but whose parent has not collected it yet has let go of everything.
TEST(WaitForPredecessor, AZombieCountsAsEnded) {
    const pid_t pid = startLingeringChild();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    siginfo_t info{};
    // Waits for the exit but leaves the child unreaped.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    // Signal 0 sends nothing and only checks that the pid exists; success proves the child is a
    // zombie rather than gone.
    ASSERT_EQ(::kill(pid, 0), 0) << "still has a process entry";

    // Nothing reaps the child until the next line, so it stays a zombie for the whole wait.
    EXPECT_TRUE(waitForPredecessor(after(pid), 2.0));
    ::waitpid(pid, nullptr, 0);
}

// ---- Launching the new copy -------------------------------------------------------------------

TEST(ProcessRelauncher, StartsTheNewCopyToWaitForThisOne) {
    store_test::TempDir dir;
    const QString record = QString::fromStdString((dir / "arguments").string());
    // sh gets record as $0 and the relauncher's added arguments as $@, so the file holds exactly
    // the arguments the new copy was given.
    ProcessRelauncher relauncher(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo \"$@\" > \"$0\""), record});

    // The outer optional records whether the callback ran at all, and the inner one holds a
    // failure message; an empty inner value means the launch succeeded.
    std::optional<std::optional<std::string>> answer;
    relauncher.launchNewInstance(
        [&answer](std::optional<std::string> failure) { answer = std::move(failure); });
    EXPECT_FALSE(answer) << "answered from the loop, not from inside the call";
    QCoreApplication::processEvents();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);

    QFile written(record);
    // The shell writes the file on its own schedule, so this polls up to 500 times at 10 ms each,
    // about 5 s, before reading it.
    for (int attempt = 0; attempt < 500 && written.size() == 0; ++attempt) {
        ::usleep(10'000);
    }
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(),
              QStringLiteral("--after-process %1").arg(QCoreApplication::applicationPid()));
}

TEST(ProcessRelauncher, AProgramThatCannotStartIsReported) {
    // No extra arguments are given, and the program path cannot exist, so starting it has to fail.
    ProcessRelauncher relauncher(QStringLiteral("/nonexistent/penwright"));
    std::optional<std::optional<std::string>> answer;
    relauncher.launchNewInstance(
        [&answer](std::optional<std::string> failure) { answer = std::move(failure); });
    QCoreApplication::processEvents();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(*answer);
    EXPECT_EQ(**answer, "The new copy of Penwright could not be started.");
}

} // namespace
} // namespace penwright::ui
