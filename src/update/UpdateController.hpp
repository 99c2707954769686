#pragma once

#include "platform/Scheduling.hpp"
#include "update/ReleaseVerification.hpp"
#include "update/UpdateConfiguration.hpp"
#include "update/UpdateSettingsFile.hpp"
#include "update/UpdateState.hpp"
#include "update/UpdateSteps.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace penwright {

// The optional direct-download updater. Without a configured release feed, or without the key
// its releases are signed with, it stays inert: it never checks and never touches the network. With
// one, it fetches the feed, downloads a newer release, unpacks and verifies it, and keeps it ready
// to install. Lives on the main loop; the downloads, unpacking and checks run on the platform's
// worker.
class UpdateController {
public:
    static constexpr double checkInterval = 21600; // six hours

    // Removes what earlier runs left in the update folder (on the worker, before any check).
    explicit UpdateController(Scheduling& scheduler, UpdateSetup setup = {});
    // Stops as stop() does.
    ~UpdateController();
    UpdateController(const UpdateController&) = delete;
    UpdateController& operator=(const UpdateController&) = delete;

    bool automaticChecksEnabled = true;
    // Called on every change of state().
    std::function<void()> onChange;

    const UpdateState& state() const { return state_; }
    // The last release found and verified.
    const std::optional<Update>& update() const { return update_; }
    std::string stateDescription() const { return state_.description(); }

    // Ends a check or download under way (its child process is ended, not waited for) and
    // starts nothing more: quitting never waits for the network.
    void stop();
    // Whether this build names the key its releases are signed with; without one nothing is
    // ever fetched.
    bool hasReleaseKey() const;

    // Checks when a feed is configured, checks are on and the last check is six hours old.
    void checkForUpdatesIfNeeded();
    // Checks now (when a feed is configured, checks are on and the build has a release key).
    void checkForUpdatesNow();
    // Installs the ready update (`update` must be it): the application then ends and the new
    // copy starts.
    void install(const Update& update);

    // The feed URL from the environment, the settings file, or the build, in that order.
    std::optional<std::string> effectiveFeedURL() const;
    // Whether the feed's version and build are newer than the running copy's.
    bool isNewer(const std::string& version, const std::string& build) const;

private:
    bool checksAllowed() const;
    void setState(UpdateState state);
    void check(std::string feedURL);
    UpdateSteps steps() const;
    ReleaseTrust releaseTrust() const;
    // Runs `step` on the worker and `then` with its result on the main loop, unless the
    // controller is gone by then.
    template <class T>
    void onWorker(std::function<T()> step, std::function<void(T)> then);

    Scheduling& scheduler_;
    UpdatePlatform platform_;
    UpdateConfiguration configuration_;
    UpdateSettingsFile settings_;
    UpdateState state_;
    std::optional<Update> update_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace penwright
