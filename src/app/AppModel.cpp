#include "app/AppModel.hpp"

#include "app/PrivacyPane.hpp"
#include "model/UnicodeText.hpp"
#include "store/EncryptionKeyUnlocking.hpp"
#include "store/ProfileStore.hpp"

#include <algorithm>
#include <system_error>

namespace penwright {

AppModel::AppModel(AppEnvironment environment)
    : env_(std::move(environment)), scheduler_(env_.services.scheduler),
      permissions_(env_.services.accessibility, env_.screenRecordingProbe, env_.contacts,
                   scheduler_, env_.systemSettings, env_.relauncher),
      authenticator_(env_.ownerAuthentication, env_.sessionEvents), launchAtLogin_(env_.loginItems),
      store_(env_.vaultFile, env_.keyProvider, scheduler_),
      saver_(store_, env_.vaultWorker,
             {[this]() -> const AppData& {
                  errorTextsAtSave_ = errorTexts_;
                  return data_;
              },
              [this](const VaultSaver::Result& saved) { saveFinished(saved); }}),
      clipboardMonitor_(std::make_shared<ClipboardMonitor>(
          env_.services.pasteboard, env_.services.workspace, scheduler_, clipboardPollInterval)),
      history_(data_, [this] { persist(); }), engine_(env_.services, clipboardMonitor_),
      hotKey_(env_.hotKey), focusWatcher_(env_.services.accessibility, env_.services.workspace,
                                          env_.services.focusObserving),
      toast_(scheduler_, env_.toast), updateController_(scheduler_, env_.updates) {
    auto loaded = store_.load();
    if (loaded) {
        data_ = std::move(loaded).value();
        data_.ensureRequiredProfiles(scheduler_.now());
        refuseWritesToNewerVault();
    } else {
        data_ = AppData::makeNew(scheduler_.now());
        setStoreFailure(loaded.error());
        storeCanWrite_ = false;
    }
    permissions_.onChange = [this] { notify(ModelChange::permissions); };
    authenticator_.onChange = [this] { notify(ModelChange::session); };
    migrateLegacyProfileIfNeeded();
}

AppModel::~AppModel() {
    // What was asked to be saved reaches the disk; nobody is told any more how it went.
    closing_ = true;
    saver_.flush();
    // Tasks may hold references into members; end them before the members go.
    cancelAutomaticFill();
    if (unlockTask_) {
        unlockTask_->cancel(); // the keyring's answer may come after the model is gone
    }
    permissions_.onChange = nullptr;
    authenticator_.onChange = nullptr;
}

bool AppModel::hasVaultContent() const {
    for (const UserProfile& profile : data_.profiles) {
        for (const auto& [type, value] : profile.values) {
            if (!unicode::isBlank(value)) {
                return true;
            }
        }
    }
    return !data_.clipboard.empty();
}

// ---- lifecycle ----

void AppModel::start() {
    if (started_) {
        return;
    }
    started_ = true;
    permissions_.refresh();
    updateController_.automaticChecksEnabled = data_.settings.automaticUpdateCheck;
    updateController_.checkForUpdatesIfNeeded();
    env_.shell.setShowsDockIcon(data_.settings.showDockIcon);
    applyRetention(scheduler_.now());
    clipboardMonitor_->onEntry = [this](const ClipboardEntry& entry) { capture(entry); };
    if (data_.onboardingCompleted && !isPaused()) {
        startBackgroundWatching();
    }
    hotKey_.onTrigger = [this] { showSmartPaste(); };
    // The desktop may answer a registration later (after asking the user) or withdraw it.
    hotKey_.onRegistrationChanged = [this] {
        hotKeyAvailable_ = hotKey_.isRegistered();
        notify(ModelChange::hotKeyAvailable);
    };
    registerHotKey();
    refreshFocusedField();
    // The watcher's events report focus moving inside the observed application and another
    // one coming to the front; the tick is the safety net for what they cannot cover and reads
    // the focused control only then: when the frontmost or the observed application changed,
    // or while an application in front has no observer (its creation failed). A desktop where
    // nothing changes costs no accessibility reads at all.
    // Shared: the scheduler may copy the task between runs.
    auto tick = [this, lastFront = std::make_shared<ProcessId>(0)] {
        if (!focusWatcher_.isStarted()) {
            return; // paused or not onboarded: nothing to watch, not even the front window
        }
        WorkspaceProviding& workspace = env_.services.workspace;
        const ProcessId observedBefore = focusWatcher_.observedPID();
        focusWatcher_.refreshRegistration();
        const auto frontmost = workspace.frontmostApplication();
        const ProcessId front = frontmost ? frontmost->processIdentifier : 0;
        const bool changed = front != *lastFront || focusWatcher_.observedPID() != observedBefore;
        *lastFront = front;
        const bool unobserved =
            front > 0 && front != workspace.ownProcessId() && !focusWatcher_.isObserving();
        if (changed || unobserved) {
            refreshFocusedField();
        }
    };
    focusTimer_ =
        ScopedTimer(scheduler_, scheduler_.scheduleRepeating(focusTimerInterval, std::move(tick)));
}

void AppModel::registerHotKey() {
    hotKeyAvailable_ = hotKey_.registerShortcut();
    notify(ModelChange::hotKeyAvailable);
    if (hotKeyRetryTask_) {
        hotKeyRetryTask_->cancel();
        hotKeyRetryTask_.reset();
    }
    if (!hotKeyAvailable_ &&
        hotKey_.registrationError == HotKeyRegistering::alreadyRegisteredStatus) {
        hotKeyRetryTask_ = Cancellation::make();
        tasks_.spawn(retryHotKeyRegistration(hotKeyRetryTask_));
    }
}

bool AppModel::canAddDesktopShortcut() const {
    const SessionFacts& facts = env_.session;
    return env_.desktopShortcut != nullptr && facts.kind == SessionKind::wayland &&
           facts.compositor == CompositorFamily::mutter && !facts.globalShortcutsPortal &&
           !facts.customShortcut && env_.desktopShortcut->canAdd();
}

DesktopShortcutAdding::Outcome AppModel::addDesktopShortcut() {
    if (!canAddDesktopShortcut()) {
        return DesktopShortcutAdding::Outcome::failed;
    }
    const auto outcome = env_.desktopShortcut->add();
    if (outcome == DesktopShortcutAdding::Outcome::added) {
        env_.session.customShortcut = true;
        notify(ModelChange::hotKeyAvailable);
    }
    return outcome;
}

Task<void> AppModel::retryHotKeyRegistration(std::shared_ptr<Cancellation> cancellation) {
    co_await sleepFor(scheduler_, hotKeyRetryDelay, cancellation);
    if (cancellation->isCancelled() || !started_ || hotKeyAvailable_) {
        co_return;
    }
    const auto result = hotKey_.performRegistration();
    hotKey_.registrationError = result.error;
    hotKeyAvailable_ = result.success;
    notify(ModelChange::hotKeyAvailable);
}

void AppModel::stop() {
    // A paste waiting for its target gives the user's clipboard back now: what the shell then
    // hands to the session's clipboard manager is theirs, never a pasted value.
    engine_.pasteInsertion().endPendingPaste();
    updateController_.stop(); // a check or download under way never holds quitting up
    cancelAutomaticFill();
    if (hotKeyRetryTask_) {
        hotKeyRetryTask_->cancel();
        hotKeyRetryTask_.reset();
    }
    focusTimer_.reset();
    stopBackgroundWatching();
    hotKey_.unregister();
    persist();
    saver_.flush(); // quitting waits for the newest data to be on disk
    started_ = false;
}

void AppModel::startBackgroundWatching() {
    requestKeyboardAccess();
    clipboardMonitor_->start();
    focusWatcher_.onChange = [this] { refreshFocusedField(); };
    focusWatcher_.start();
}

// Where keys go out through the desktop portal the user is asked once, when Penwright starts
// watching (after onboarding told them why); a grant the portal keeps is saved for the next
// start.
void AppModel::requestKeyboardAccess() {
    KeyboardSynthesizing& keyboard = env_.services.keyboard;
    if (!keyboardAccessSubscription_) {
        keyboardAccessSubscription_ = keyboard.observeAccess([this] { keyboardAccessChanged(); });
    }
    // Only a keyboard the desktop must allow changes its access: only such a keyboard is the
    // portal's the report speaks of.
    if (!keyboardAccessSubscription_) {
        return;
    }
    keyboard.requestAccess(data_.settings.remoteDesktopRestoreToken);
    keyboardAccessChanged();
}

void AppModel::keyboardAccessChanged() {
    KeyboardSynthesizing& keyboard = env_.services.keyboard;
    if (env_.session.portalKeyboard != keyboard.access()) {
        env_.session.portalKeyboard = keyboard.access();
        notify(ModelChange::permissions);
    }
    if (keyboard.access() == KeyboardAccess::granted &&
        keyboard.restoreToken() != data_.settings.remoteDesktopRestoreToken) {
        data_.settings.remoteDesktopRestoreToken = keyboard.restoreToken();
        persist();
    }
}

void AppModel::stopBackgroundWatching() {
    clipboardMonitor_->stop();
    focusWatcher_.stop();
}

void AppModel::cancelAutomaticFill() {
    if (automaticFillTask_) {
        automaticFillTask_->cancel();
        automaticFillTask_.reset();
    }
}

// ---- settings and state ----

void AppModel::setPaused(bool paused) {
    data_.settings.isPaused = paused;
    if (paused) {
        stopBackgroundWatching();
        cancelAutomaticFill();
        focusedField_.reset();
        notify(ModelChange::focusedField);
    } else if (data_.onboardingCompleted) {
        startBackgroundWatching();
        refreshFocusedField();
    }
    persist();
}

void AppModel::updateSettings(const std::function<void(AppSettings&)>& edit) {
    const AppSettings before = data_.settings;
    edit(data_.settings);
    AppSettings& settings = data_.settings;
    settings.historyLimit =
        std::clamp(settings.historyLimit, minimumHistoryLimit, maximumHistoryLimit);
    if (settings.isPaused != before.isPaused) {
        if (settings.isPaused) {
            stopBackgroundWatching();
        } else if (data_.onboardingCompleted) {
            startBackgroundWatching();
        }
    }
    if (settings.showDockIcon != before.showDockIcon) {
        env_.shell.setShowsDockIcon(settings.showDockIcon);
    }
    updateController_.automaticChecksEnabled = settings.automaticUpdateCheck;
    applyRetention(scheduler_.now());
    persist();
    // After the save, whose success clears the error texts: a failure here must stay shown.
    if (data_.settings.launchAtLogin != before.launchAtLogin) {
        applyLaunchAtLogin();
    }
}

void AppModel::applyLaunchAtLogin() {
    const auto result = launchAtLogin_.setEnabled(data_.settings.launchAtLogin);
    if (!result) {
        storeError_ = "Launch at login could not be changed: " + result.error();
        ++errorTexts_;
        notify(ModelChange::storeError);
    }
}

void AppModel::completeOnboarding(UserProfile personal, UserProfile work,
                                  const Uuid& activeProfileID, RetentionPolicy retention,
                                  bool launchAtLogin) {
    const Uuid personalID = personal.id;
    const Uuid workID = work.id;
    data_.profiles = {std::move(personal), std::move(work)};
    data_.activeProfileID =
        activeProfileID == personalID || activeProfileID == workID ? activeProfileID : personalID;
    data_.settings.retention = retention;
    data_.settings.launchAtLogin = launchAtLogin;
    data_.onboardingCompleted = true;
    data_.settings.isPaused = false;
    permissions_.dismissLastRelaunchError();
    persist();
    applyLaunchAtLogin();
    startBackgroundWatching();
    authenticator_.lock();
}

void AppModel::resetOnboarding() {
    data_.onboardingCompleted = false;
    stopBackgroundWatching();
    permissions_.dismissLastRelaunchError();
    persist();
}

void AppModel::eraseAllLocalData() {
    stopBackgroundWatching();
    cancelAutomaticFill();
    (void)launchAtLogin_.setEnabled(false); // a failure here does not stop the erase
    saver_.cancelPending(); // a write landing after the erase would bring the vault back
    const auto destroyed = store_.destroy();
    if (!destroyed) {
        setStoreErrors("Local data could not be fully erased: " + destroyed.error().description());
        return;
    }
    data_ = AppData::makeNew(scheduler_.now());
    focusedField_.reset();
    lastOutcome_ = FillOutcome{FillStatus::nothingToUndo};
    contacts_.clear();
    authenticator_.lock();
    storeCanWrite_ = true;
    setStoreErrors(std::nullopt);
    notify(ModelChange::data);
    notify(ModelChange::focusedField);
    notify(ModelChange::lastOutcome);
    notify(ModelChange::contacts);
}

void AppModel::clearStoreErrorAfterRecovery() {
    std::error_code error;
    if (std::filesystem::exists(store_.fileURL(), error) || error) {
        return;
    }
    store_.expectNoFile();
    storeCanWrite_ = true;
    setStoreErrors(std::nullopt);
    persist();
}

void AppModel::dismissStoreErrorMessage() {
    storeError_.reset();
    notify(ModelChange::storeError);
}

void AppModel::retryVaultLoad() {
    if (!keyringLocked_ || unlockTask_) {
        return;
    }
    auto* unlocking = dynamic_cast<EncryptionKeyUnlocking*>(env_.keyProvider.get());
    if (unlocking == nullptr) {
        retryAfterUnlock();
        return;
    }
    auto task = Cancellation::make();
    unlockTask_ = task;
    notify(ModelChange::storeError);
    unlocking->requestUnlock([this, task] {
        if (task->isCancelled()) {
            return;
        }
        unlockTask_.reset();
        retryAfterUnlock();
    });
}

void AppModel::retryAfterUnlock() {
    if (storeCanWrite_) {
        persist(); // the vault was read; a save failed
    } else {
        reloadVault();
    }
    notify(ModelChange::storeError);
}

void AppModel::reloadVault() {
    auto loaded = store_.load();
    if (!loaded) {
        setStoreFailure(loaded.error());
        return;
    }
    data_ = std::move(loaded).value();
    data_.ensureRequiredProfiles(scheduler_.now());
    storeCanWrite_ = true;
    setStoreErrors(std::nullopt);
    refuseWritesToNewerVault();
    notify(ModelChange::data);
    if (started_) {
        // What start() did with the defaults, now with the user's own settings.
        env_.shell.setShowsDockIcon(data_.settings.showDockIcon);
        updateController_.automaticChecksEnabled = data_.settings.automaticUpdateCheck;
        applyRetention(scheduler_.now());
        if (data_.onboardingCompleted && !isPaused()) {
            startBackgroundWatching();
        } else {
            stopBackgroundWatching();
        }
        refreshFocusedField();
    }
}

void AppModel::openPrivacySettings(std::string_view key) {
    env_.systemSettings.openPrivacySettings(privacyPaneForKey(key));
}

// A vault of a newer Penwright is shown but never saved: this build would drop what it cannot
// read.
void AppModel::refuseWritesToNewerVault() {
    if (store_.isReadOnly()) {
        storeCanWrite_ = false;
        setStoreFailure(SecureStoreError::newerVault());
    }
}

void AppModel::setStoreFailure(const VaultError& error) {
    const SecureStoreError* keyError = error.storeError();
    keyMissing_ = keyError != nullptr && keyError->kind == SecureStoreError::Kind::keyMissing;
    setStoreErrors(error.description(), keyError != nullptr && keyError->isKeyringLocked());
}

void AppModel::setStoreErrors(std::optional<std::string> error, bool keyringLocked) {
    keyringLocked_ = keyringLocked;
    if (!error) {
        keyMissing_ = false;
    }
    ++errorTexts_;
    storeError_ = error;
    vaultError_ = std::move(error);
    notify(ModelChange::storeError);
}

void AppModel::persist() {
    notify(ModelChange::data);
    if (!storeCanWrite_) {
        return; // never overwrite a vault that could not be read
    }
    saver_.requestSave();
}

void AppModel::saveFinished(const VaultSaver::Result& saved) {
    if (closing_) {
        return;
    }
    if (!saved) {
        const SecureStoreError* refusal = saved.error().storeError();
        if (refusal != nullptr && (refusal->kind == SecureStoreError::Kind::vaultChangedOnDisk ||
                                   refusal->kind == SecureStoreError::Kind::newerVault)) {
            storeCanWrite_ = false; // never overwrite a file this program did not read
        }
        setStoreFailure(saved.error());
    } else if ((storeError_ || vaultError_) && errorTexts_ == errorTextsAtSave_) {
        // Only a save started after the failure clears it: one that began earlier does not
        // speak for the change that failed meanwhile (a launch-at-login failure after a save).
        setStoreErrors(std::nullopt);
    }
}

void AppModel::migrateLegacyProfileIfNeeded() {
    std::error_code error;
    if (!storeCanWrite_ || std::filesystem::exists(store_.fileURL(), error) || error) {
        return;
    }
    const PersonalProfile legacy = ProfileStore(env_.legacyProfileFile).load();
    // Order and serial numbers were task values; they alone are no reason to migrate.
    const std::string* carried[] = {&legacy.name, &legacy.email, &legacy.phone, &legacy.address,
                                    &legacy.company};
    const bool empty =
        std::all_of(std::begin(carried), std::end(carried),
                    [](const std::string* value) { return unicode::isBlank(*value); });
    if (empty) {
        return;
    }
    const auto personal =
        std::find_if(data_.profiles.begin(), data_.profiles.end(),
                     [](const UserProfile& p) { return p.kind == ProfileKind::personal; });
    if (personal == data_.profiles.end()) {
        return;
    }
    UserProfile migrated = legacy.migratedProfile(scheduler_.now());
    migrated.id = personal->id;
    *personal = std::move(migrated);
    persist();
}

void AppModel::unlockPrivateArchive() {
    tasks_.spawn(authenticator_.unlock("View and edit your private Penwright vault"));
}

} // namespace penwright
