/*
 * Tests the install step: the exact shell script installScriptText writes, and a controller that
 * replaces an installed 1.9 with a downloaded and verified 1.10. The 1.9 copy sits in a folder
 * whose name holds a quote. SetUp leaves the controller in the ready state. Each test then calls
 * install and settle, and checks the final state, the files on disk, the recorded process calls
 * and how many terminations were asked for. The running process id belongs to a process that has
 * already been reaped, so the script's wait loop ends at once.
 */
#include "update/InstallScript.hpp"
#include "update/UpdateHarness.hpp"

#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Passed to posix_spawn so that /bin/true inherits this process's environment.
extern char** environ;

namespace penwright::update_test {
namespace {

namespace fs = std::filesystem;
using Kind = UpdateState::Kind;

// If the file cannot be opened, the stream yields nothing, so a missing file reads as an empty
// string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id of a process that has exited and been reaped: the script finds it gone at once.
long exitedProcessId() {
    pid_t pid = 0;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    // A spawn failure throws. Waiting afterwards reaps the child, so its id no longer names a live
    // process.
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        throw std::runtime_error("cannot start /bin/true");
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(InstallScript, QuotesThePathsWaitsSwitchesReleasesAndStartsTheNewCopy) {
    // Each single quote inside a path becomes '\'' so sh reads it literally, and PREVIOUS is
    // derived from DEST's name. If the second mv fails, the old copy is moved back before the
    // script exits with 1.
    EXPECT_EQ(installScriptText("/opt/.Pen'wright.app.new", "/opt/Pen'wright.app", 4242),
              "#!/bin/sh\n"
              "set -e\n"
              "SOURCE='/opt/.Pen'\\''wright.app.new'\n"
              "DEST='/opt/Pen'\\''wright.app'\n"
              "PREVIOUS='/opt/.Pen'\\''wright.app.previous'\n"
              "APP_PID='4242'\n"
              "echo \"Replacing Penwright with update from $SOURCE\"\n"
              "sleep 2\n"
              "while kill -0 \"$APP_PID\" 2>/dev/null; do sleep 0.5; done\n"
              "rm -rf \"$PREVIOUS\"\n"
              "mv -T \"$DEST\" \"$PREVIOUS\"\n"
              "mv -T \"$SOURCE\" \"$DEST\" || { mv -T \"$PREVIOUS\" \"$DEST\"; exit 1; }\n"
              "exec \"$DEST/bin/penwright\"");
}

fs::perms modeOf(const fs::path& path) {
    // symlink_status judges a link by itself, not by its target. Masking with perms::all drops the
    // setuid, setgid and sticky bits.
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

class UpdateInstall : public UpdateHarness {
public:
    // A ready 1.10 release, and an installed 1.9 in a folder whose name holds a single quote.
    void SetUp() override {
        // The quote in the folder name makes the script's quoting matter.
        installed = dir / "Penwright's apps" / "Penwright.app";
        writeBundle(installed.parent_path(), {"1.9"});
        // This file exists only in 1.9, so it shows whether installing replaces the folder or
        // merges into it.
        std::ofstream(installed / "share/penwright/only-in-1.9.txt") << "kept";
        running.bundlePath = installed;
        running.processId = exitedProcessId();
        // Modes no release should install with, still as signed: the owner may run the same files.
        publish({}, releaseKey, [](const fs::path& bundle) {
            // These modes are set after signing. The test below expects 0755 and 0644 on the
            // installed files, so install must normalise them.
            fs::permissions(bundle / "bin/penwright-cli", static_cast<fs::perms>(0777));
            fs::permissions(bundle / "share/penwright/release.txt", static_cast<fs::perms>(0600));
            fs::permissions(bundle / "share", static_cast<fs::perms>(0700));
        });
        serveFeed("1.10", "5");
        make().checkForUpdatesNow();
        settle();
        ASSERT_EQ(controller->state().kind, Kind::ready) << controller->stateDescription();
    }

    fs::path installed;
};

TEST_F(UpdateInstall, SwitchesToTheNewReleaseWithPlainModesAndStartsIt) {
    // The state becomes installing at once, before settle runs any of the scheduled work.
    controller->install(*controller->update());
    EXPECT_EQ(controller->state().kind, Kind::installing);
    settle();

    EXPECT_EQ(controller->state().kind, Kind::installed);
    EXPECT_EQ(controller->stateDescription(), "Update installed; relaunching\u2026");
    // terminations counts the quit callback given through UpdateSetup. One install asks for
    // exactly one.
    EXPECT_EQ(terminations, 1);
    const fs::path script = updateDirectory() / "install_update.sh";
    const fs::path previous = installed.parent_path() / ".Penwright.app.previous";
    // The script's source is the hidden .new folder beside the installed copy, not the staging
    // folder in Updates.
    EXPECT_EQ(readText(script), installScriptText(installed.parent_path() / ".Penwright.app.new",
                                                  installed, running.processId));
    EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    ASSERT_FALSE(runner->calls.empty());
    EXPECT_EQ(runner->calls.back().path, "/bin/sh");
    EXPECT_EQ(runner->calls.back().arguments, std::vector<std::string>{script.string()});
    // The script is started without waiting. RecordingRunner still waits for it, so the files
    // checked below are already in place.
    EXPECT_FALSE(runner->calls.back().wait);

    EXPECT_EQ(readText(installed / "share/penwright/release.txt"), "release 1.10\n");
    // The file "launched" proves the new bin/penwright was exec'd at the final path, which it
    // wrote as $0.
    EXPECT_EQ(readText(installed / "launched"), (installed / "bin/penwright").string() + "\n");
    // A new folder, not a merge: nothing of 1.9 lingers in it, and 1.9 waits beside it whole.
    EXPECT_FALSE(fs::exists(installed / "share/penwright/only-in-1.9.txt"));
    EXPECT_EQ(readText(previous / "share/penwright/only-in-1.9.txt"), "kept");
    EXPECT_EQ(readText(previous / "share/penwright/release.txt"), "release 1.9\n");
    EXPECT_FALSE(fs::exists(installed.parent_path() / ".Penwright.app.new"));

    // An empty path is the bundle folder itself. The expected modes show 0777 and 0700 becoming
    // 0755, and 0600 becoming 0644.
    const std::pair<const char*, unsigned> modes[] = {
        {"", 0755},
        {"bin", 0755},
        {"bin/penwright", 0755},
        {"bin/penwright-cli", 0755},
        {"share", 0755},
        {"share/penwright/release.txt", 0644},
        {"Contents/Info", 0644},
    };
    for (const auto& [path, mode] : modes) {
        EXPECT_EQ(modeOf(installed / path), static_cast<fs::perms>(mode)) << path;
    }

    // The new release, once started, lets the previous one go.
    running.bundlePath = installed;
    // Making a new controller is enough for the previous folder to be removed; no check is needed.
    make();
    EXPECT_FALSE(fs::exists(previous));
    EXPECT_TRUE(fs::exists(installed / "bin/penwright"));
}

TEST_F(UpdateInstall, FailsWithoutTheStagedBundleOrAnInstalledCopy) {
    // The staging folder is named from the feed's version 1.10 and build 5.
    fs::remove_all(updateDirectory() / "Penwright-1.10-5");
    controller->install(*controller->update());
    settle();
    EXPECT_EQ(controller->state(),
              UpdateState::failed("Install failed: Cannot find extracted bundle to install."));
    EXPECT_FALSE(fs::exists(installed.parent_path() / ".Penwright.app.new"));

    // With no bundlePath, the controller is made again and checked again to reach ready. The
    // install then fails because no installed copy is known.
    running.bundlePath.reset();
    make().checkForUpdatesNow();
    settle();
    controller->install(*controller->update());
    settle();
    EXPECT_EQ(
        controller->state(),
        UpdateState::failed(
            "Install failed: The running copy of Penwright was not installed from a release."));
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(fs::exists(installed / "launched"));
}

TEST_F(UpdateInstall, AStagedReleaseChangedAfterItsCheckIsNotInstalled) {
    // Appending to a staged program after verification changes its content. install checks the
    // signature again and refuses.
    std::ofstream(updateDirectory() / "Penwright-1.10-5/Penwright.app/bin/penwright", std::ios::app)
        << "echo changed\n";
    controller->install(*controller->update());
    settle();
    EXPECT_EQ(controller->state(),
              UpdateState::failed(
                  "Install failed: Downloaded bundle failed code-signature verification."));
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(fs::exists(installed.parent_path() / ".Penwright.app.new"));
    // The installed 1.9 is left exactly as it was.
    EXPECT_EQ(readText(installed / "share/penwright/release.txt"), "release 1.9\n");
}

TEST_F(UpdateInstall, ActsOnlyOnAReadyUpdate) {
    // The update is copied from the ready controller, then handed to a new controller that is
    // still idle.
    const Update update = *controller->update();
    make(); // idle
    controller->install(update);
    settle();
    // Either no change was reported, or only a move back to idle.
    EXPECT_TRUE(states.empty() || controller->state().kind == Kind::idle);
    EXPECT_EQ(controller->state().kind, Kind::idle);
    EXPECT_FALSE(fs::exists(updateDirectory() / "install_update.sh"));
}

} // namespace
} // namespace penwright::update_test
