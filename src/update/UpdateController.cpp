/*
 * Drives one update at a time on the main loop through the checking, downloading, verifying,
 * ready, installing and installed states. The blocking steps run on the worker through onWorker,
 * and each result comes back only while the shared alive_ flag is still true. The trust rules are
 * read from the environment when a check starts and travel with it. update_ is set only after
 * verification, which is what install compares against.
 */
#include "update/UpdateController.hpp"

#include "update/NumericVersion.hpp"
#include "update/ReleaseVerification.hpp"
#include "update/UpdateFeed.hpp"
#include "update/UpdateMessages.hpp"
#include "update/UpdateSteps.hpp"

#include <filesystem>

namespace penwright {
namespace messages = update_messages;

namespace {

using Checked = Expected<Update, std::string>;

} // namespace

// settings_ is built from configuration_.settingsFile, so it relies on configuration_ being
// initialised first, as the member order in the header gives.
UpdateController::UpdateController(Scheduling& scheduler, UpdateSetup setup)
    : scheduler_(scheduler), platform_(std::move(setup.platform)),
      configuration_(std::move(setup.configuration)), settings_(configuration_.settingsFile) {
    // Queued before any check: what an earlier run left unverified goes first.
    if (platform_.worker && platform_.processes && !configuration_.updateDirectory.empty()) {
        // The closure captures its own UpdateSteps and a copy of the running release, not this,
        // and its completion does nothing.
        platform_.worker->perform([steps = steps(), running = configuration_.running] {
            steps.removeLeftovers(running);
            return std::function<void()>([] {});
        });
    }
}

UpdateController::~UpdateController() {
    stop();
}

// Pending work ends through the flag: every queued closure shares this bool and checks it before
// touching the controller, and the bool outlives the controller.
void UpdateController::stop() {
    *alive_ = false;
    if (platform_.processes) {
        platform_.processes->cancel();
    }
}

bool UpdateController::hasReleaseKey() const {
    return configuration_.releaseKey.has_value();
}

UpdateSteps UpdateController::steps() const {
    return UpdateSteps{platform_.processes,
                       configuration_.tools,
                       configuration_.updateDirectory,
                       configuration_.maximumFeedBytes,
                       configuration_.maximumDownloadBytes,
                       configuration_.maximumUnpackedBytes};
}

ReleaseTrust UpdateController::releaseTrust() const {
    // Read now, on the main loop: the environment of this check decides what it trusts.
    const auto variable = [this](const char* name) {
        // Without an environment lookup every variable reads as unset: no expected team and no
        // required notarization.
        return configuration_.environment ? configuration_.environment(name) : std::nullopt;
    };
    const std::string& identifier = configuration_.running.bundleIdentifier;
    // An empty running identifier falls back to the default one. Notarization is required only
    // when the variable is exactly "1", so "true" leaves it off.
    ReleaseTrust trust{identifier.empty() ? "com.penwright.app" : identifier,
                       configuration_.releaseKey, variable("PENWRIGHT_EXPECTED_TEAM_ID"),
                       variable("UPDATE_REQUIRE_NOTARIZATION") == std::optional<std::string>("1"),
                       configuration_.notarizationCheck};
    // PENWRIGHT_EXPECTED_TEAM_ID wins; EXPECTED_TEAM_ID is read only when it is unset.
    if (!trust.expectedTeam) {
        trust.expectedTeam = variable("EXPECTED_TEAM_ID");
    }
    return trust;
}

std::optional<std::string> UpdateController::effectiveFeedURL() const {
    // Without a worker or a process runner there is no feed, and both check entry points rely on
    // this before anything reaches the worker.
    if (!platform_.worker || !platform_.processes) {
        return std::nullopt;
    }
    // An empty or unacceptable candidate is skipped and the next source tried. For example, a
    // plain http feed to a remote host in the environment gives way to the settings file.
    const auto usable = [](const std::optional<std::string>& url) {
        return url && !url->empty() && isUpdateURL(*url);
    };
    if (configuration_.environment) {
        for (const char* name : {UpdateSettingsFile::feedURLKey, "PENWRIGHT_UPDATE_FEED_URL"}) {
            if (auto url = configuration_.environment(name); usable(url)) {
                return url;
            }
        }
    }
    if (!configuration_.settingsFile.empty()) {
        if (auto url = settings_.value(UpdateSettingsFile::feedURLKey); usable(url)) {
            return url;
        }
    }
    if (usable(configuration_.builtInFeedURL)) {
        return configuration_.builtInFeedURL;
    }
    return std::nullopt;
}

bool UpdateController::isNewer(const std::string& version, const std::string& build) const {
    // The version decides unless compareNumerically reports it equal; only then does the build
    // break the tie, so an equal version and build is not newer.
    const auto order = compareNumerically(version, configuration_.running.version);
    if (order != 0) {
        return order > 0;
    }
    return compareNumerically(build, configuration_.running.build) > 0;
}

bool UpdateController::checksAllowed() const {
    // Any value of PENWRIGHT_DISABLE_UPDATES that the lookup returns, even an empty one, turns
    // checks off.
    const bool disabled = configuration_.environment &&
                          configuration_.environment("PENWRIGHT_DISABLE_UPDATES").has_value();
    return automaticChecksEnabled && !disabled;
}

void UpdateController::checkForUpdatesIfNeeded() {
    // Work under way or a ready update makes this a no-op; a failed state may be retried.
    if (state_.kind != UpdateState::Kind::idle && state_.kind != UpdateState::Kind::failed) {
        return;
    }
    const auto feedURL = checksAllowed() ? effectiveFeedURL() : std::nullopt;
    // Unlike checkForUpdatesNow, a missing feed or key ends quietly without a failed state.
    if (!feedURL || !hasReleaseKey() || !*alive_) {
        return;
    }
    const Instant now = scheduler_.now();
    if (const auto last = settings_.lastCheck(); last && now.secondsSince(*last) < checkInterval) {
        return;
    }
    setState(UpdateState::of(UpdateState::Kind::checking));
    // The time is recorded before the check runs, so a check that then fails still waits the full
    // interval.
    settings_.setLastCheck(now);
    scheduler_.schedule(0, [this, alive = alive_, url = *feedURL] {
        if (*alive) {
            check(url);
        }
    });
}

void UpdateController::checkForUpdatesNow() {
    if (state_.kind != UpdateState::Kind::idle && state_.kind != UpdateState::Kind::failed) {
        return;
    }
    const auto feedURL = checksAllowed() ? effectiveFeedURL() : std::nullopt;
    // The feed is tested before the key, so a build lacking both reports the missing feed.
    if (!feedURL) {
        setState(UpdateState::failed(messages::noFeed));
        return;
    }
    if (!hasReleaseKey()) {
        setState(UpdateState::failed(messages::noReleaseKey));
        return;
    }
    if (!*alive_) {
        return;
    }
    setState(UpdateState::of(UpdateState::Kind::checking));
    scheduler_.schedule(0, [this, alive = alive_, url = *feedURL] {
        if (*alive) {
            check(url);
        }
    });
}

void UpdateController::install(const Update& update) {
    // Only the release this controller verified, never one described by the caller.
    if (state_.kind != UpdateState::Kind::ready || update_ != update || !*alive_) {
        return;
    }
    setState(UpdateState::of(UpdateState::Kind::installing));
    onWorker<Expected<Done, std::string>>(
        [steps = steps(), update, running = configuration_.running, trust = releaseTrust()] {
            return steps.startInstall(update, running, trust);
        },
        [this](Expected<Done, std::string> started) {
            if (!started) {
                setState(UpdateState::failed(messages::installPrefix + started.error()));
                return;
            }
            setState(UpdateState::of(UpdateState::Kind::installed));
            if (platform_.terminate) {
                platform_.terminate();
            }
        });
}

void UpdateController::check(std::string feedURL) {
    // Every failure of this chain, download and verification included, gets the check prefix.
    const auto fail = [this](const std::string& message) {
        setState(UpdateState::failed(messages::checkPrefix + message));
    };
    onWorker<Checked>([steps = steps(), feedURL] { return steps.fetchLatestUpdate(feedURL); },
                      [this, fail, trust = releaseTrust()](Checked fetched) {
                          if (!fetched) {
                              return fail(fetched.error());
                          }
                          const Update update = *fetched;
                          // An offer that is not newer ends the check as idle, not failed.
                          if (!isNewer(update.version, update.build)) {
                              return setState(UpdateState::of(UpdateState::Kind::idle));
                          }
                          setState(UpdateState::downloading(0));
                          using Downloaded = Expected<std::filesystem::path, std::string>;
                          onWorker<Downloaded>(
                              [steps = steps(), update] { return steps.download(update); },
                              [this, fail, trust, update](Downloaded archive) {
                                  if (!archive) {
                                      return fail(archive.error());
                                  }
                                  // Both states are published one after the other, so onChange
                                  // runs twice; progress is only ever 0 or 1.
                                  setState(UpdateState::downloading(1));
                                  setState(UpdateState::of(UpdateState::Kind::verifying));
                                  onWorker<Checked>(
                                      [steps = steps(), trust, update, zip = *archive] {
                                          return steps.verifyDownload(zip, update, trust);
                                      },
                                      [this, fail](Checked verified) {
                                          if (!verified) {
                                              return fail(verified.error());
                                          }
                                          update_ = *verified;
                                          setState(UpdateState::ready(*verified));
                                      });
                              });
                      });
}

template <class T>
void UpdateController::onWorker(std::function<T()> step, std::function<void(T)> then) {
    platform_.worker->perform([step = std::move(step), then = std::move(then),
                               alive = alive_]() -> std::function<void()> {
        // The step runs on the worker. Its result is held in a shared_ptr so the returned
        // std::function can move it into then.
        auto result = std::make_shared<T>(step());
        return [then, alive, result] {
            // Checked where the completion runs, so a controller stopped or destroyed while the
            // step ran is never touched.
            if (*alive) {
                then(std::move(*result));
            }
        };
    });
}

void UpdateController::setState(UpdateState state) {
    state_ = std::move(state);
    // The state is assigned first, so onChange reads the new one.
    if (onChange) {
        onChange();
    }
}

} // namespace penwright
