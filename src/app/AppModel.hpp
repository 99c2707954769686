#pragma once

#include "app/ContactSummary.hpp"
#include "app/ContactsProviding.hpp"
#include "app/DesktopShortcutAdding.hpp"
#include "app/FillToastController.hpp"
#include "app/GlobalHotKeyManager.hpp"
#include "app/LaunchAtLoginController.hpp"
#include "app/LoginItemManaging.hpp"
#include "app/ModelObservers.hpp"
#include "app/OwnerAuthenticating.hpp"
#include "app/PermissionCenter.hpp"
#include "app/SessionAuthenticator.hpp"
#include "app/SessionEventsObserving.hpp"
#include "app/SessionFacts.hpp"
#include "app/ShellPresenting.hpp"
#include "app/SystemSettingsOpening.hpp"
#include "app/VaultSaver.hpp"
#include "clipboard/ClipboardHistory.hpp"
#include "clipboard/ClipboardMonitor.hpp"
#include "fields/AXFocusWatcher.hpp"
#include "fill/AutofillEngine.hpp"
#include "model/AppData.hpp"
#include "platform/Awaitables.hpp"
#include "platform/Cancellation.hpp"
#include "platform/HotKey.hpp"
#include "platform/PlatformServices.hpp"
#include "platform/TaskScope.hpp"
#include "platform/UserInput.hpp"
#include "store/EncryptionKeyProviding.hpp"
#include "store/SecureAppDataStore.hpp"
#include "update/UpdateController.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

// Everything the application model is built on: the platform services and the user-interface
// parts it drives. All outlive the model.
struct AppEnvironment {
    PlatformServices services;
    HotKeyRegistering& hotKey;
    ContactsProviding& contacts;
    OwnerAuthenticating& ownerAuthentication;
    SessionEventsObserving& sessionEvents;
    LoginItemManaging& loginItems;
    SystemSettingsOpening& systemSettings;
    ApplicationRelaunching& relauncher;
    ShellPresenting& shell;
    ToastPresenting& toast;
    SmartPastePresenting& smartPaste;
    std::function<bool()> screenRecordingProbe;
    std::shared_ptr<EncryptionKeyProviding> keyProvider;
    std::optional<std::filesystem::path> vaultFile;         // default location when absent
    std::optional<std::filesystem::path> legacyProfileFile; // default location when absent
    UpdateSetup updates;                                    // none: the updater stays inert
    // Encodes, seals and writes the vault off the main loop; none: each save is written at once.
    std::shared_ptr<BackgroundWorking> vaultWorker;
    // What the desktop session offers, found once at start; the screens report it per feature.
    SessionFacts session;
    // The desktop's keyboard settings, where the shortcut can be added for the user; none: no
    // such offer.
    DesktopShortcutAdding* desktopShortcut = nullptr;
    // The user's own key presses and clicks, where the session reports them (X11); none: the
    // automatic fill cannot tell them from a page's scripts and leaves web pages alone.
    UserInputWatching* userInput = nullptr;
};

// The one long-lived object that owns Penwright's state and wires every part together. Views
// read it and call its operations; every change of `data` ends by saving the vault.
class AppModel {
public:
    // Delays and periods, in seconds.
    static constexpr double clipboardPollInterval = 0.35;
    static constexpr double focusTimerInterval = 2.0;
    static constexpr double automaticFillDelay = 0.35;
    static constexpr double hotKeyRetryDelay = 0.8;
    static constexpr std::int64_t minimumHistoryLimit = 25;
    static constexpr std::int64_t maximumHistoryLimit = 5000;
    static constexpr std::size_t contactsLimit = 250;

    explicit AppModel(AppEnvironment environment);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;
    ~AppModel();

    // ---- observable state ----
    const AppData& data() const { return data_; }
    const std::optional<FocusedFieldSnapshot>& focusedField() const { return focusedField_; }
    const FillOutcome& lastOutcome() const { return lastOutcome_; }
    const std::optional<std::string>& storeError() const { return storeError_; }
    const std::optional<std::string>& vaultError() const { return vaultError_; }
    const std::vector<ContactSummary>& contacts() const { return contacts_; }
    const std::optional<std::string>& contactsError() const { return contactsError_; }
    bool hotKeyAvailable() const { return hotKeyAvailable_; }
    const SessionFacts& session() const { return env_.session; }
    // Whether the automatic fill can tell the user's own clicks and key presses from a page's
    // scripts; where it cannot it never fills web pages unasked.
    bool seesUserInput() const { return env_.userInput != nullptr; }
    // Penwright can add the Smart Paste shortcut to the desktop's own keyboard settings: a
    // Wayland desktop that gives out no shortcut, whose settings take custom ones (GNOME), and
    // none runs Penwright there yet.
    bool canAddDesktopShortcut() const;
    // Adds it; the session facts then count it (the shortcut works), and observers hear
    // ModelChange::hotKeyAvailable.
    DesktopShortcutAdding::Outcome addDesktopShortcut();
    std::unique_ptr<Subscription> observe(ModelObservers::Handler handler) {
        return observers_.subscribe(std::move(handler));
    }

    bool isPaused() const { return data_.settings.isPaused; }
    UserProfile activeProfile() const { return data_.activeProfile(); }
    bool canUndo() const { return engine_.canUndo(); }
    bool hasVaultContent() const;
    bool isStarted() const { return started_; }
    bool storeCanWrite() const { return storeCanWrite_; }
    // The vault could not be read or saved because the keyring holding its key is locked (or
    // its unlock was declined): retryVaultLoad() may succeed.
    bool vaultKeyringLocked() const { return keyringLocked_; }
    // The vault file is there but the keyring holds no key for it (reset, or another keyring):
    // the file is the user's, and only restoring the keyring or erasing gets past it.
    bool vaultKeyMissing() const { return keyMissing_; }
    // The keyring's own unlock prompt is open (asked for by retryVaultLoad()).
    bool isUnlockingKeyring() const { return unlockTask_ != nullptr; }
    // The model's clock, for views that stamp the profiles they edit.
    Instant now() const { return scheduler_.now(); }

    PermissionCenter& permissions() { return permissions_; }
    SessionAuthenticator& authenticator() { return authenticator_; }
    AutofillEngine& engine() { return engine_; }
    ClipboardMonitor& clipboardMonitor() { return *clipboardMonitor_; }
    AXFocusWatcher& focusWatcher() { return focusWatcher_; }
    GlobalHotKeyManager& hotKey() { return hotKey_; }
    FillToastController& toast() { return toast_; }
    UpdateController& updateController() { return updateController_; }
    const SecureAppDataStore& store() const { return store_; }
    // A save is being written off the main loop, or is due after the one being written.
    bool isSaving() const { return saver_.isWriting() || saver_.hasPendingSave(); }

    // ---- lifecycle ----
    void start();
    void stop();

    // ---- settings and state ----
    void setPaused(bool paused);
    void togglePaused() { setPaused(!isPaused()); }
    void updateSettings(const std::function<void(AppSettings&)>& edit);
    void completeOnboarding(UserProfile personal, UserProfile work, const Uuid& activeProfileID,
                            RetentionPolicy retention, bool launchAtLogin);
    void resetOnboarding();
    void eraseAllLocalData();
    void clearStoreErrorAfterRecovery();
    void dismissStoreErrorMessage();
    // After a locked keyring: asks it to unlock (its own prompt, when the key provider can ask),
    // then loads the vault again, or saves when it was a save that failed. A successful load
    // replaces the data kept in memory meanwhile, which were never saved. Does nothing when the
    // keyring was not the problem or while its prompt is open.
    void retryVaultLoad();
    void openPrivacySettings(std::string_view key);
    // Asks the owner to unlock the private archive (the vault gate's button); returns at once.
    void unlockPrivateArchive();

    // ---- fills ----
    Task<void> fillFocusedField();
    Task<void> fillForm();
    Task<void> undoLastFill();
    // Starts an undo without waiting for it (controls emptied through the keyboard take a moment).
    void undo();
    // Runs a fill without waiting for it (menu commands, shortcuts).
    void startFillFocusedField();
    void startFillForm();
    void refreshFocusedField();
    void showSmartPaste();

    // ---- learned mappings ----
    void addLearnedMapping(std::string_view hint, FieldType fieldType,
                           std::optional<std::string> applicationBundleIdentifier);
    void addCustomLearnedMapping(std::string_view hint, std::string_view customValueKey,
                                 std::optional<std::string> applicationBundleIdentifier);
    void deleteLearnedMapping(const Uuid& id);
    void resetLearnedMappings();

    // ---- profiles and contacts ----
    Task<void> loadContacts();
    // Loads contacts without waiting for the answer (buttons).
    void startLoadContacts();
    void importContact(const ContactSummary& contact, const Uuid& profileID);
    void replaceProfile(UserProfile profile);
    void setActiveProfile(const Uuid& id);

    // ---- clipboard history ----
    void capture(ClipboardEntry entry);
    void applyRetention(Instant now);
    std::vector<ClipboardEntry> pinnedEntries() const { return history_.pinnedEntries(); }
    std::vector<ClipboardEntry> recentEntries() const { return history_.recentEntries(); }
    void setPinned(bool pinned, const Uuid& entryID);
    void deleteClipboardEntry(const Uuid& id);
    void splitClipboardEntry(const Uuid& id);
    void ungroupClipboardEntry(const Uuid& id);
    void correctClipboardValue(const Uuid& entryID, const Uuid& valueID, FieldType type);
    void clearRecentClipboard();

    // The fingerprint that tells one focused control from another (exposed for tests).
    static std::string focusFingerprint(const FocusedFieldSnapshot& snapshot);

private:
    void persist();
    void saveFinished(const VaultSaver::Result& saved);
    void applyLaunchAtLogin();
    void handle(const FillOutcome& outcome);
    void migrateLegacyProfileIfNeeded();
    void startBackgroundWatching();
    void requestKeyboardAccess();
    void keyboardAccessChanged();
    void stopBackgroundWatching();
    void cancelAutomaticFill();
    void registerHotKey();
    Task<void> retryHotKeyRegistration(std::shared_ptr<Cancellation> cancellation);
    // The control an automatic fill is for, and when its focus was seen (elapsedSeconds).
    struct AutomaticFocus {
        std::int64_t elementToken = 0;
        double seenAt = 0;
    };
    Task<void> automaticFill(std::string fingerprint, std::shared_ptr<Cancellation> cancellation,
                             AutomaticFocus focus);
    Task<void> fillChosenCandidate(RankedCandidate candidate);
    FillSources fillSources() const;
    void insertActivity(ActivityAction action, FieldType type,
                        std::optional<CandidateSource> source,
                        std::optional<std::string> applicationName, std::string result);
    void setStoreErrors(std::optional<std::string> error, bool keyringLocked = false);
    void setStoreFailure(const VaultError& error);
    void refuseWritesToNewerVault();
    void retryAfterUnlock();
    void reloadVault();
    void notify(ModelChange change) const { observers_.notify(change); }

    AppEnvironment env_;
    Scheduling& scheduler_;
    ModelObservers observers_;

    AppData data_;
    std::optional<FocusedFieldSnapshot> focusedField_;
    FillOutcome lastOutcome_{FillStatus::nothingToUndo};
    std::optional<std::string> storeError_;
    std::optional<std::string> vaultError_;
    std::vector<ContactSummary> contacts_;
    std::optional<std::string> contactsError_;
    bool hotKeyAvailable_ = true;

    PermissionCenter permissions_;
    SessionAuthenticator authenticator_;
    LaunchAtLoginController launchAtLogin_;
    SecureAppDataStore store_;
    VaultSaver saver_;
    std::uint64_t errorTexts_ = 0;       // counts the times the error texts were set
    std::uint64_t errorTextsAtSave_ = 0; // that count when the last write started
    std::shared_ptr<ClipboardMonitor> clipboardMonitor_;
    ClipboardHistory history_;
    AutofillEngine engine_;
    GlobalHotKeyManager hotKey_;
    AXFocusWatcher focusWatcher_;
    FillToastController toast_;
    UpdateController updateController_;

    ScopedTimer focusTimer_;
    bool started_ = false;
    bool closing_ = false;
    bool storeCanWrite_ = true;
    bool keyringLocked_ = false;
    bool keyMissing_ = false;
    std::shared_ptr<Cancellation> unlockTask_;
    std::string lastFocusFingerprint_;
    std::shared_ptr<Cancellation> automaticFillTask_;
    // When the last fill or undo ended (elapsedSeconds): the keys it typed are no user input.
    std::optional<double> lastFillEndedAt_;
    std::shared_ptr<Cancellation> hotKeyRetryTask_;
    std::vector<std::unique_ptr<Subscription>> cancellables_;
    std::unique_ptr<Subscription> keyboardAccessSubscription_;

    TaskScope tasks_; // last: pending fills and delays end before anything they use goes
};

} // namespace penwright
