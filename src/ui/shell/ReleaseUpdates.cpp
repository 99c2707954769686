/*
 * Builds the updater's setup from the compiled-in release settings, this executable's path and
 * pid, two paths under the data folder and the process environment. It pairs that setup with the
 * given worker, a POSIX process runner and the terminate callback.
 */
#include "ui/shell/ReleaseUpdates.hpp"

#include "platform/linux/PosixProcessRunner.hpp"
#include "store/ProcessEnvironment.hpp"
#include "update/InstalledRelease.hpp"
#include "update/ReleaseBuildSettings.hpp"

#include <QCoreApplication>

namespace penwright::ui {

UpdateSetup releaseUpdates(std::shared_ptr<BackgroundWorking> worker,
                           std::function<void()> terminate,
                           const std::filesystem::path& dataDirectory) {
    const ReleaseBuildSettings build = ReleaseBuildSettings::current();
    UpdateConfiguration configuration;
    // The installed bundle is derived from the running executable's path.
    configuration.running = RunningRelease{
        build.version, build.build, "com.penwright.app",
        installedReleaseBundle(QCoreApplication::applicationFilePath().toStdString()),
        static_cast<long>(QCoreApplication::applicationPid())};
    configuration.updateDirectory = dataDirectory / "Updates";
    configuration.settingsFile = dataDirectory / "updates.conf";
    configuration.builtInFeedURL = build.feedURL;
    configuration.releaseKey = build.releaseKey;
    // Wrapped in a function, so each variable is read when the updater asks for it, not when this
    // setup is built.
    configuration.environment = [](std::string_view name) {
        return processEnvironmentVariable(name);
    };
    return UpdateSetup{{std::move(worker), std::make_shared<linux_platform::PosixProcessRunner>(),
                        std::move(terminate)},
                       std::move(configuration)};
}

} // namespace penwright::ui
