/*
 * Unit tests that drive AppModel through the simulated desktop, keyring, hot-key service, toast,
 * picker and scheduler supplied by SimAppModel, with advance() moving simulated time so timers,
 * delayed fills and queued answers run. Each test builds a model with makeModel() or
 * onboardedModel(), acts on it, then checks both the in-memory data() and what savedData() reads
 * back from the vault file, so a skipped or blocked save shows up as a difference between the two.
 * Tests set simulator knobs such as keyProvider, session, hot-key flags and contact answers before
 * making the model. The locked-keyring fixture and the parameterized history-limit cases build on
 * the base fixture.
 */
#include "app/AppModel.hpp"

#include "StoreTestSupport.hpp"
#include "app/CapabilityReport.hpp"
#include "platform/sim/SimKeyring.hpp"
#include "support/Printers.hpp"
#include "support/SampleSessions.hpp"
#include "support/SimAppModel.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace penwright {
namespace {

using sim::ElementSpec;

// Base fixture: the SimAppModel members it inherits (desktop, browser, hotKey, toast, picker and
// the rest) are used directly by the tests to stage input and read back what the model did.
class AppModelTest : public testing::Test, protected test_support::SimAppModel {
protected:
    // Adds a control to the browser's window and returns it. A spec without a frame gets one
    // stacked below the previous auto-placed control, so controls never share a frame and focus
    // fingerprints stay distinct.
    std::shared_ptr<sim::SimElement> field(ElementSpec attributes) {
        if (!attributes.frame) {
            // Worked example: the first auto-placed control sits at y = 300, the second at 340,
            // the third at 380; each is 240 by 22 at x = 400.
            attributes.frame = Rect{400, 300 + 40 * static_cast<double>(fields++), 240, 22};
        }
        return browser.window()->add(std::move(attributes));
    }

    // Counts only auto-placed controls, so a control given its own frame does not shift the ones
    // after it.
    int fields = 0;
};

// Before onboarding, start() registers the shortcut and sets the dock icon but leaves clipboard
// capture and focus watching off.
TEST_F(AppModelTest, StartBeforeOnboardingRegistersShortcutAndTimerOnly) {
    AppModel& m = makeModel();
    m.start();
    // A second start() must not register the shortcut again, as the attempt count of 1 shows.
    m.start();
    EXPECT_EQ(hotKey.registrationAttempts, 1);
    EXPECT_TRUE(m.hotKeyAvailable());
    EXPECT_FALSE(m.clipboardMonitor().isRunning());
    EXPECT_FALSE(m.focusWatcher().isStarted());
    desktop.copyText("jane@home.test");
    // Five seconds is ample for a running monitor to have caught the copy, so an empty history
    // proves the monitor never started.
    advance(5);
    EXPECT_TRUE(m.data().clipboard.empty());
    EXPECT_FALSE(std::filesystem::exists(vaultPath())) << "nothing changed, nothing written";
    // dockIcon records each value the model applied, so exactly one entry means start() set it
    // once even though it ran twice.
    EXPECT_EQ(shell.dockIcon, (std::vector<bool>{true}));
}

// onboardedModel() returns a model whose monitor and watcher already run without the test calling
// start().
TEST_F(AppModelTest, OnboardedStartWatchesAndCapturesCopies) {
    AppModel& m = onboardedModel();
    EXPECT_TRUE(m.clipboardMonitor().isRunning());
    EXPECT_TRUE(m.focusWatcher().isStarted());
    desktop.activate(browser);
    desktop.copyText("Order #A12-345");
    // 0.35 s of simulated time is enough for the copy to be captured and attributed to the
    // application that was activated first.
    advance(0.35);
    ASSERT_EQ(m.data().clipboard.size(), 1u);
    EXPECT_EQ(m.data().clipboard[0].sourceApplicationName, "Browser");
    // The capture is saved at once, not only held in memory.
    EXPECT_EQ(savedData().clipboard.size(), 1u);
}

// ---- a locked keyring ----

class LockedKeyringTest : public AppModelTest {
protected:
    // Locks the simulated keyring and installs it as the key provider before any model is made, so
    // every model in these tests asks this keyring for the vault key.
    LockedKeyringTest() {
        keyring->locked = true;
        keyProvider = keyring;
    }
    // A vault written earlier, while the keyring was open: onboarded, with an e-mail address,
    // a history limit of 400 and no dock icon.
    void writeEarlierVault() {
        // Saved through a FixedKeyProvider holding the same vaultKey, which does not go through
        // the locked keyring, so the file decrypts once the keyring hands over that key.
        AppData data = AppData::makeNew(desktop.scheduler().now());
        data.onboardingCompleted = true;
        data.profiles[0].values[FieldType::email] = "jane@home.test";
        data.settings.historyLimit = 400;
        data.settings.showDockIcon = false;
        SecureAppDataStore store(vaultPath(), std::make_shared<FixedKeyProvider>(vaultKey),
                                 desktop.scheduler());
        // ASSERT inside a void helper only returns from the helper; the calling test goes on
        // regardless.
        ASSERT_TRUE(store.save(data));
    }

    // The message both storeError() and vaultError() are expected to carry while the keyring
    // refuses the key.
    static constexpr const char* lockedText =
        "Your keyring is locked. Unlock it to open your Penwright vault. (-25308)";
    // Built with the same scheduler as the desktop, so unlock answers arrive only as simulated
    // time advances; the tests advance 0.1 s after each retry.
    std::shared_ptr<sim::SimKeyring> keyring =
        std::make_shared<sim::SimKeyring>(desktop.scheduler(), vaultKey);
};

// While locked, the model runs on fresh defaults and must not save them over the earlier vault; an
// accepted unlock then swaps in the vault's data.
TEST_F(LockedKeyringTest, RunsOnDefaultsWithoutSavingUntilTheUnlockIsAccepted) {
    writeEarlierVault();
    // Raw bytes taken before the model exists, to prove later that no save touched the file.
    const auto vaultBefore = store_test::readBytes(vaultPath());
    AppModel& m = makeModel();
    m.start();
    EXPECT_EQ(m.storeError(), lockedText);
    EXPECT_EQ(m.vaultError(), lockedText);
    EXPECT_TRUE(m.vaultKeyringLocked());
    EXPECT_FALSE(m.storeCanWrite());
    EXPECT_FALSE(m.data().onboardingCompleted);
    EXPECT_FALSE(m.clipboardMonitor().isRunning());
    // A settings change normally triggers a save; the unchanged bytes below show the save was
    // skipped because storeCanWrite() is false.
    m.updateSettings([](AppSettings& s) { s.historyLimit = 100; });
    EXPECT_EQ(store_test::readBytes(vaultPath()), vaultBefore);

    // Declined: one prompt however often the user asks while it is open, and nothing changes.
    keyring->acceptsUnlock = false;
    m.retryVaultLoad();
    // The unlock is in progress as soon as retryVaultLoad() returns, before any time passes, which
    // is why the second call here opens no second prompt.
    EXPECT_TRUE(m.isUnlockingKeyring());
    m.retryVaultLoad();
    // After the declined answer is delivered, the unlocking flag drops and every earlier state is
    // unchanged.
    advance(0.1);
    EXPECT_EQ(keyring->unlockRequests, 1);
    EXPECT_FALSE(m.isUnlockingKeyring());
    EXPECT_EQ(m.storeError(), lockedText);
    EXPECT_TRUE(m.vaultKeyringLocked());
    EXPECT_FALSE(m.storeCanWrite());
    EXPECT_FALSE(m.data().onboardingCompleted);
    EXPECT_EQ(store_test::readBytes(vaultPath()), vaultBefore);

    // Accepted: the earlier vault replaces the defaults, and the model runs as if it had
    // started with it.
    keyring->acceptsUnlock = true;
    m.retryVaultLoad();
    advance(0.1);
    // The count reaches 2 only because the earlier prompt was closed; this retry opened a new one.
    EXPECT_EQ(keyring->unlockRequests, 2);
    EXPECT_FALSE(m.storeError());
    EXPECT_FALSE(m.vaultError());
    EXPECT_FALSE(m.vaultKeyringLocked());
    EXPECT_TRUE(m.storeCanWrite());
    EXPECT_TRUE(m.data().onboardingCompleted);
    EXPECT_EQ(m.data().profiles[0].values.at(FieldType::email), "jane@home.test");
    // The limit of 100 set while running on defaults is discarded; the vault's 400 wins.
    EXPECT_EQ(m.data().settings.historyLimit, 400) << "changes made on the defaults are gone";
    EXPECT_TRUE(m.clipboardMonitor().isRunning());
    EXPECT_TRUE(m.focusWatcher().isStarted());
    // true came from the first start() on defaults, false from the loaded vault's showDockIcon, so
    // the vault's settings are applied again after the load.
    EXPECT_EQ(shell.dockIcon, (std::vector<bool>{true, false}));

    // The save after the unlock writes the loaded vault plus the change: both the pause and the
    // earlier e-mail read back.
    m.setPaused(true);
    EXPECT_TRUE(savedData().settings.isPaused);
    EXPECT_EQ(savedData().profiles[0].values.at(FieldType::email), "jane@home.test");
}

// A vault saved as paused must not start capture after the unlock, even though it is onboarded.
TEST_F(LockedKeyringTest, APausedVaultLoadedAfterTheUnlockStaysPaused) {
    writeEarlierVault();
    {
        // Reads the vault just written and writes it back with isPaused set, again through a
        // FixedKeyProvider so the locked keyring is not involved.
        AppData data = savedData();
        data.settings.isPaused = true;
        ASSERT_TRUE(SecureAppDataStore(vaultPath(), std::make_shared<FixedKeyProvider>(vaultKey),
                                       desktop.scheduler())
                        .save(data));
    }
    AppModel& m = makeModel();
    m.start();
    // acceptsUnlock is left as constructed here, and the retry is expected to load the vault after
    // 0.1 s.
    m.retryVaultLoad();
    advance(0.1);
    EXPECT_TRUE(m.data().onboardingCompleted);
    EXPECT_TRUE(m.isPaused());
    EXPECT_FALSE(m.clipboardMonitor().isRunning());
    EXPECT_FALSE(m.focusWatcher().isStarted());
}

// With no vault file, creating the model needs no key, so no error shows until something is saved.
TEST_F(LockedKeyringTest, AFirstSaveRefusedByTheLockIsSavedAfterTheUnlock) {
    AppModel& m = makeModel(); // no vault yet: nothing needs the key until the first save
    EXPECT_FALSE(m.storeError());
    // completeOnboarding saves, and that save is the first point at which the key is needed and
    // refused.
    m.completeOnboarding(m.data().profiles[0], m.data().profiles[1], Uuid::random(),
                         RetentionPolicy::daily, false);
    EXPECT_EQ(m.storeError(), lockedText);
    EXPECT_TRUE(m.vaultKeyringLocked());
    // A refused first save still leaves writing allowed: there is no read-but-undecrypted vault
    // that a save could overwrite.
    EXPECT_TRUE(m.storeCanWrite()) << "nothing was read that a save could overwrite";
    EXPECT_FALSE(std::filesystem::exists(vaultPath()));

    // Once the unlock is accepted, the onboarding that failed to save is written, as savedData()
    // shows.
    m.retryVaultLoad();
    advance(0.1);
    EXPECT_FALSE(m.storeError());
    EXPECT_FALSE(m.vaultKeyringLocked());
    EXPECT_TRUE(savedData().onboardingCompleted);
}

// Only a locked keyring earns a retry; any other load failure keeps its error and stays read-only.
TEST_F(AppModelTest, RetryingIsOnlyForALockedKeyring) {
    // A damaged vault: no prompt, no load, the error stays.
    { std::ofstream(vaultPath()) << "not a vault at all"; }
    auto keyring = std::make_shared<sim::SimKeyring>(desktop.scheduler(), vaultKey);
    keyProvider = keyring;
    AppModel& m = makeModel();
    const auto error = m.storeError();
    ASSERT_TRUE(error);
    // A damaged file is reported as an error but not as a locked keyring, which is what makes the
    // retry below a no-op.
    EXPECT_FALSE(m.vaultKeyringLocked());
    m.retryVaultLoad();
    advance(0.1);
    // No unlock prompt was opened.
    EXPECT_EQ(keyring->unlockRequests, 0);
    EXPECT_EQ(m.storeError(), error);
    EXPECT_FALSE(m.storeCanWrite());
}

// When the provider has no prompt of its own, retryVaultLoad() just asks for the key again and
// loads in the same call.
TEST_F(AppModelTest, AProviderThatCannotPromptIsAskedAgainDirectly) {
    // Locked when the model started, unlocked by other means (the desktop's keyring tool).
    {
        SecureAppDataStore store(vaultPath(), std::make_shared<FixedKeyProvider>(vaultKey),
                                 desktop.scheduler());
        AppData data = AppData::makeNew(desktop.scheduler().now());
        data.onboardingCompleted = true;
        ASSERT_TRUE(store.save(data));
    }
    // Fails with the locked keychain status until the test clears the flag, then returns the real
    // vault key.
    struct LockedOnce final : EncryptionKeyProviding {
        bool locked = true;
        Expected<SecureBytes, SecureStoreError> keyData() override {
            if (locked) {
                // This status is what makes the model report vaultKeyringLocked() at start.
                return unexpected(SecureStoreError::keychain(SecureStoreError::lockedStatus));
            }
            // Copies vaultKey into SecureBytes through a read-only span.
            return SecureBytes(std::span<const std::uint8_t>(vaultKey));
        }
    };
    auto provider = std::make_shared<LockedOnce>();
    keyProvider = provider;
    AppModel& m = makeModel();
    ASSERT_TRUE(m.vaultKeyringLocked());
    provider->locked = false;
    m.retryVaultLoad();
    // No advance() is needed: the load completed inside retryVaultLoad().
    EXPECT_FALSE(m.storeError());
    EXPECT_TRUE(m.data().onboardingCompleted);
    EXPECT_TRUE(m.storeCanWrite());
}

// One clamp case: the limit the user asks for and the limit expected in memory and on disk.
struct LimitCase {
    std::int64_t requested;
    std::int64_t stored;
};
// gtest calls this to label each parameterized case; only the requested value is printed.
void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.requested;
}

class HistoryLimitClamp : public AppModelTest, public testing::WithParamInterface<LimitCase> {};

// Each case passes through updateSettings and is checked both in data() and in the saved vault.
TEST_P(HistoryLimitClamp, UpdateSettingsClampsTheHistoryLimit) {
    AppModel& m = makeModel();
    m.updateSettings([&](AppSettings& s) { s.historyLimit = GetParam().requested; });
    EXPECT_EQ(m.data().settings.historyLimit, GetParam().stored);
    EXPECT_EQ(savedData().settings.historyLimit, GetParam().stored);
}

// In these cases the limit is kept between 25 and 5000: 0 and -7 become 25, 250 stays 250, 100000
// becomes 5000.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryLimitClamp,
                         testing::Values(LimitCase{0, 25}, LimitCase{-7, 25}, LimitCase{250, 250},
                                         LimitCase{100000, 5000}));

// The pause flag set through updateSettings only stops capture; setPaused() also drops the focused
// field and the watcher.
TEST_F(AppModelTest, PausingThroughSetPausedClearsTheFieldButSettingsDoNot) {
    AppModel& m = onboardedModel();
    // The control is given a value before it is focused.
    desktop.focus(field({.title = "Email", .value = std::string("x")}));
    m.refreshFocusedField();
    ASSERT_TRUE(m.focusedField());

    m.updateSettings([](AppSettings& s) { s.isPaused = true; });
    // A pause made through settings leaves the focused field in place while the clipboard monitor
    // stops.
    EXPECT_TRUE(m.focusedField());
    EXPECT_FALSE(m.clipboardMonitor().isRunning());
    m.updateSettings([](AppSettings& s) { s.isPaused = false; });
    EXPECT_TRUE(m.clipboardMonitor().isRunning());

    m.setPaused(true);
    // setPaused(true) clears the focused field and stops the focus watcher, and the change is
    // saved.
    EXPECT_FALSE(m.focusedField());
    EXPECT_FALSE(m.focusWatcher().isStarted());
    EXPECT_TRUE(savedData().settings.isPaused);
    EXPECT_TRUE(hotKey.isRegistered()) << "the shortcut keeps running while paused";
    m.setPaused(false);
    // Resuming brings the focused field back without an explicit refreshFocusedField() call.
    EXPECT_TRUE(m.focusedField());
}

// The automatic-check setting is mirrored into the update controller on each change and again by
// start(), but with no update feed nothing is ever fetched.
TEST_F(AppModelTest, TheUpdateSwitchReachesTheUpdaterWhichStaysInertWithoutASetup) {
    AppModel& m = makeModel();
    m.updateSettings([](AppSettings& s) { s.automaticUpdateCheck = false; });
    EXPECT_FALSE(m.updateController().automaticChecksEnabled);
    m.updateSettings([](AppSettings& s) { s.automaticUpdateCheck = true; });
    EXPECT_TRUE(m.updateController().automaticChecksEnabled);
    // Overrides the controller directly so the next line shows start() reapplying the saved
    // setting.
    m.updateController().automaticChecksEnabled = false;
    m.start();
    EXPECT_TRUE(m.updateController().automaticChecksEnabled) << "start() applies the setting";
    advance(1);
    // A second of running with checks on leaves the updater idle because there is no feed.
    EXPECT_EQ(m.updateController().state().kind, UpdateState::Kind::idle);
    m.updateController().checkForUpdatesNow();
    EXPECT_EQ(m.updateController().stateDescription(), "No update feed configured.");
}

// A vault that cannot be read is never overwritten; writing resumes only after the file is gone
// and recovery is requested.
TEST_F(AppModelTest, UnreadableVaultIsNeverOverwrittenUntilRecovery) {
    { std::ofstream(vaultPath()) << "not a vault at all"; }
    AppModel& m = makeModel();
    ASSERT_TRUE(m.storeError());
    EXPECT_EQ(m.storeError(), m.vaultError());
    EXPECT_FALSE(m.storeCanWrite());
    m.updateSettings([](AppSettings& s) { s.historyLimit = 100; });
    // "not a vault at all" is 18 bytes, so an unchanged size shows the settings save did not
    // replace the file.
    EXPECT_EQ(store_test::readBytes(vaultPath()).size(), 18u);
    EXPECT_TRUE(m.storeError()) << "a skipped save clears nothing";

    // Recovery is refused while the unreadable file still exists.
    m.clearStoreErrorAfterRecovery(); // the file is still there: nothing happens
    EXPECT_FALSE(m.storeCanWrite());
    std::filesystem::remove(vaultPath());
    // With the file removed, recovery clears the error and enables writing.
    m.clearStoreErrorAfterRecovery();
    EXPECT_TRUE(m.storeCanWrite());
    EXPECT_FALSE(m.storeError());
    // The historyLimit of 100 set while writing was blocked is what gets written after recovery.
    EXPECT_EQ(savedData().settings.historyLimit, 100);
}

// An explicit fill writes the value, records activity, saves, shows a toast and re-reads the
// focused control; undo through the toast reverses it.
TEST_F(AppModelTest, FillRecordsActivitySavesShowsToastAndRefreshes) {
    AppModel& m = onboardedModel();
    // Automatic fill is switched off so that only the explicit fill below writes the control.
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    auto email = field({.title = "Email"});
    desktop.focus(email);
    m.refreshFocusedField();
    m.startFillFocusedField();
    advance(0.1);
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(m.lastOutcome().status, FillStatus::filled);
    ASSERT_FALSE(m.data().activity.empty());
    const ActivityRecord& record = m.data().activity.front();
    EXPECT_EQ(record.action, ActivityAction::filled);
    // The result reads as field label plus the source profile's display name.
    EXPECT_EQ(record.result, "Email from Personal");
    EXPECT_EQ(record.applicationName, "Browser");
    EXPECT_EQ(savedData().activity.size(), m.data().activity.size());
    EXPECT_EQ(toast.presented, 1);
    ASSERT_TRUE(m.focusedField());
    // hasValue is true only because the model read the control again after filling it.
    EXPECT_TRUE(m.focusedField()->hasValue) << "refreshed after the fill";

    // Undo from the toast empties the control, records the undo against the same field type and
    // dismisses the toast.
    toast.undo();
    EXPECT_EQ(email->text(), "");
    EXPECT_EQ(m.lastOutcome().status, FillStatus::undone);
    EXPECT_EQ(m.data().activity.front().action, ActivityAction::undone);
    EXPECT_EQ(m.data().activity.front().fieldType, FieldType::email);
    EXPECT_EQ(m.data().activity.front().result, "Autofill undone");
    EXPECT_EQ(toast.dismissed, 1);

    // A second undo has nothing left to reverse and is recorded as a skip, not an undo.
    m.undo();
    EXPECT_EQ(m.data().activity.front().action, ActivityAction::skipped);
    EXPECT_EQ(m.data().activity.front().result, "Nothing to undo");
}

// Before onboarding, neither fill entry point writes, records activity or shows a toast; both only
// set the outcome.
TEST_F(AppModelTest, FillBeforeOnboardingOnlySetsTheOutcome) {
    AppModel& m = makeModel();
    desktop.focus(field({.title = "Email"}));
    m.startFillFocusedField();
    m.startFillForm();
    advance(1);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::onboardingRequired);
    EXPECT_TRUE(m.data().activity.empty());
    EXPECT_EQ(toast.presented, 0);
}

// The second fill re-presents the same toast and restarts its five-second timer: fills at t = 0
// and t = 3, so at t = 7.9 it still shows and at t = 8.1 it is gone.
TEST_F(AppModelTest, TwoFillsWithinFiveSecondsShowOneToastHidingAfterTheSecond) {
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    desktop.focus(field({.title = "Email"}));
    m.startFillFocusedField();
    advance(3);
    desktop.focus(field({.title = "Email"}));
    m.startFillFocusedField();
    advance(4.9);
    EXPECT_TRUE(m.toast().isShowing());
    advance(0.2);
    EXPECT_FALSE(m.toast().isShowing());
    EXPECT_EQ(toast.presented, 2);
    // Presented twice but dismissed once: the first showing was never dismissed before the second
    // replaced it.
    EXPECT_EQ(toast.dismissed, 1);
}

// Focusing a control schedules an automatic fill 350 ms later; focusing another control first
// cancels it.
TEST_F(AppModelTest, AutomaticFillWaits350msAndIsCancelledByANewControl) {
    AppModel& m = onboardedModel();
    auto first = field({.title = "Email"});
    auto second = field({.title = "Email"});
    desktop.focus(first);
    m.refreshFocusedField();
    advance(0.2);
    // The first control was focused at t = 0, the second at t = 0.2, so the second fill is due at
    // t = 0.55.
    desktop.focus(second); // within 350 ms: the first task is cancelled
    m.refreshFocusedField();
    // t = 0.549: still 1 ms before the second control's fill is due.
    advance(0.349);
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "");
    // t = 0.551: the second control is filled, the first never is.
    advance(0.002);
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "jane@home.test");

    // The same control again: no second automatic fill even after the user clears it.
    second->attributes.value = std::string("");
    // Five more seconds without refocusing: the same control does not get a second automatic fill.
    advance(5);
    EXPECT_EQ(second->text(), "");
}

// Automatic fill leaves controls in the app's own application and consent checkboxes untouched,
// and records nothing for them.
TEST_F(AppModelTest, AutomaticFillSkipsProtectedOwnAndFilledControls) {
    AppModel& m = onboardedModel();
    // An application with the app's own name and identifier stands for the app's own windows.
    auto& own = desktop.addApplication({1, "Penwright", "com.penwright.app"});
    auto ownField = own.window()->add({.title = "Email", .frame = Rect{0, 0, 100, 20}});
    auto consent = field({.role = "AXCheckBox", .title = "I agree to the terms"});
    for (const auto& element : {ownField, consent}) {
        desktop.focus(element);
        m.refreshFocusedField();
        // One second per control is well past the 350 ms automatic-fill delay.
        advance(1);
    }
    EXPECT_EQ(ownField->text(), "");
    EXPECT_EQ(consent->text(), "");
    EXPECT_TRUE(m.data().activity.empty());
}

// Once the front application is observed, the periodic focus tick reads nothing; focus changes
// arrive through the observer's event instead.
TEST_F(AppModelTest, FocusTimerReadsNoControlsWhileNothingChanges) {
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    desktop.focus(field({.title = "Email"}));
    // 2.1 s lets the first tick attach the observer and read the focused control.
    advance(2.1);
    ASSERT_TRUE(m.focusWatcher().isObserving());
    ASSERT_TRUE(m.focusedField());
    EXPECT_EQ(m.focusedField()->semanticType, FieldType::email);
    const int reads = desktop.accessibilityReads;
    // 120 s of ticks, sixty at the two-second spacing the trailing message implies, without one
    // accessibility read.
    advance(120);
    EXPECT_EQ(desktop.accessibilityReads, reads) << "sixty quiet ticks read nothing";

    // The observer's event, not the timer, brings the next control in.
    desktop.focus(field({.title = "Phone"}));
    // 10 ms is far shorter than a tick, so the read that follows came from the observer's event.
    advance(0.01);
    EXPECT_GT(desktop.accessibilityReads, reads);
    ASSERT_TRUE(m.focusedField());
    EXPECT_EQ(m.focusedField()->semanticType, FieldType::phone);
}

// When no observer can be created, each tick polls the focused control; once an observer attaches,
// polling stops.
TEST_F(AppModelTest, FocusTimerReadsEveryTickOnlyWhileTheFrontApplicationIsUnobserved) {
    desktop.observerCreationFails = true;
    AppModel& m = onboardedModel();
    m.updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    desktop.focus(field({.title = "Email"}));
    advance(2.1);
    EXPECT_FALSE(m.focusWatcher().isObserving());
    desktop.focus(field({.title = "Phone"})); // no observer to tell
    // One tick period later the timer has read the new control without help from an observer.
    advance(2);
    ASSERT_TRUE(m.focusedField());
    EXPECT_EQ(m.focusedField()->semanticType, FieldType::phone) << "the tick read it";

    desktop.observerCreationFails = false;
    // The next tick retries the observer, now that creation no longer fails.
    advance(2);
    EXPECT_TRUE(m.focusWatcher().isObserving()) << "the tick attached the observer";
    const int reads = desktop.accessibilityReads;
    advance(60);
    EXPECT_EQ(desktop.accessibilityReads, reads) << "observed from then on: no more polling";
}

// A shortcut held by another client gets exactly one retry 800 ms after start(), then none.
TEST_F(AppModelTest, HotKeyHeldElsewhereIsRetriedOnceAfter800ms) {
    hotKey.heldByOtherClient = true;
    AppModel& m = makeModel();
    m.start();
    EXPECT_FALSE(m.hotKeyAvailable());
    advance(0.79);
    // At 0.79 s the retry has not run yet; at 0.80 s it has.
    EXPECT_EQ(hotKey.registrationAttempts, 1);
    advance(0.01);
    EXPECT_EQ(hotKey.registrationAttempts, 2);
    advance(10);
    EXPECT_EQ(hotKey.registrationAttempts, 2);

    hotKey.heldByOtherClient = false;
    // The registration is released while nobody holds it, so the next start() sees the other
    // client again.
    m.stop();
    hotKey.heldByOtherClient = true;
    m.start();
    hotKey.heldByOtherClient = false;
    // The shortcut is freed right after start(), so the single retry 800 ms later succeeds.
    advance(0.8);
    EXPECT_TRUE(m.hotKeyAvailable()) << "the retry succeeds once the other client lets go";
}

// stop() cancels a pending retry, and a refusal with any other status is not retried.
TEST_F(AppModelTest, HotKeyRetryNeverRunsAfterStopOrForOtherFailures) {
    hotKey.heldByOtherClient = true;
    AppModel& m = makeModel();
    m.start();
    m.stop();
    advance(2);
    // Two seconds after stop() there is still only the first attempt.
    EXPECT_EQ(hotKey.registrationAttempts, 1);

    hotKey.heldByOtherClient = false;
    hotKey.refusalStatus = -50;
    m.start();
    advance(2);
    // The second attempt is the new start() itself; the refusal it gets is not retried.
    EXPECT_EQ(hotKey.registrationAttempts, 2);
    EXPECT_FALSE(m.hotKeyAvailable());
}

// When the desktop answers the registration later, the shortcut stays pending, is never retried
// while waiting, and follows each answer.
TEST_F(AppModelTest, AShortcutTheDesktopAnswersLaterFollowsTheAnswer) {
    hotKey.asksFirst = true;
    AppModel& m = makeModel();
    m.start();
    EXPECT_FALSE(m.hotKeyAvailable());
    EXPECT_TRUE(m.hotKey().isPending());
    advance(2);
    EXPECT_EQ(hotKey.registrationAttempts, 1) << "waiting for the desktop is no refusal to retry";

    hotKey.answer(true);
    // Answers are delivered through the scheduler, so advance(0) is needed for the model to see
    // them.
    advance(0);
    EXPECT_TRUE(m.hotKeyAvailable());
    EXPECT_FALSE(m.hotKey().isPending());
    EXPECT_TRUE(hotKey.isRegistered());

    // The desktop withdraws it later.
    hotKey.answer(false);
    advance(0);
    EXPECT_FALSE(m.hotKeyAvailable());
    // A withdrawal is reported with the declined status.
    EXPECT_EQ(m.hotKey().registrationError, HotKeyRegistering::declinedStatus);

    // An answer to a registration given up (the model stopped) changes nothing.
    m.stop();
    m.start();
    EXPECT_TRUE(m.hotKey().isPending());
    // stop() drops the pending registration, so the late answer below is ignored.
    m.stop();
    EXPECT_FALSE(m.hotKey().isPending());
    hotKey.answer(true);
    advance(0);
    EXPECT_FALSE(m.hotKeyAvailable());
}

// The desktop-shortcut offer appears only where the settings take custom shortcuts and no portal
// or existing shortcut already provides one.
TEST_F(AppModelTest, OffersToAddTheShortcutOnlyWhereNothingElseGivesOne) {
    const SessionFacts gnome = test_support::gnomeSession();
    SessionFacts withPortal = gnome;
    withPortal.globalShortcutsPortal = 1;
    SessionFacts alreadyBound = gnome;
    alreadyBound.customShortcut = true;
    const struct {
        const char* name;
        SessionFacts facts;
        bool settingsTakeShortcuts;
        bool offered;
    } cases[] = {
        {"GNOME on Wayland", gnome, true, true},
        {"GNOME without the settings' schemas", gnome, false, false},
        {"GNOME with the GlobalShortcuts portal", withPortal, true, false},
        {"GNOME with the shortcut in place", alreadyBound, true, false},
        {"sway", test_support::swaySession(), true, false},
        {"X11", SessionFacts{}, true, false},
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the session case's name.
        SCOPED_TRACE(c.name);
        // Session facts and the settings stub are set before makeModel() so the new model starts
        // from them; the additions counter is reset so each case counts only its own writes.
        session = c.facts;
        desktopShortcut.takesShortcuts = c.settingsTakeShortcuts;
        desktopShortcut.additions = 0;
        AppModel& m = makeModel();
        EXPECT_EQ(m.canAddDesktopShortcut(), c.offered);
        // Called in every case: where nothing is offered it must return something other than added
        // and write nothing.
        const auto outcome = m.addDesktopShortcut();
        EXPECT_EQ(outcome == DesktopShortcutAdding::Outcome::added, c.offered);
        EXPECT_EQ(desktopShortcut.additions, c.offered ? 1 : 0) << "never written unasked-for";
        // After an addition the session reports the custom shortcut; otherwise it keeps whatever
        // the facts said.
        EXPECT_EQ(m.session().customShortcut, c.offered || c.facts.customShortcut);
        // Once added, or when never offered, the offer is gone.
        EXPECT_FALSE(m.canAddDesktopShortcut()) << "offered once";
    }
}

// Keyboard access is requested only after onboarding, once per run, and the restore token each
// grant brings is saved for the next start.
TEST_F(AppModelTest, TheDesktopIsAskedOnceForTheKeyboardAndAKeptGrantIsSavedForTheNextStart) {
    session = test_support::gnomeSession();
    desktop.keyboardNeedsAccess = true;
    desktop.nextRestoreToken = "grant-1";
    AppModel& fresh = makeModel();
    fresh.start();
    advance(1);
    // A model that was started but not onboarded never asks for keyboard access.
    EXPECT_TRUE(desktop.keyboardAccessRequests.empty()) << "not before onboarding said why";
    // Entry 1 of the capability report is the keyboard path; without access it is limited.
    EXPECT_EQ(capabilityReport(fresh.session())[1].support, Support::limited);

    AppModel& m = onboardedModel();
    EXPECT_EQ(m.session().portalKeyboard, KeyboardAccess::requesting);
    advance(1);
    ASSERT_EQ(desktop.keyboardAccessRequests.size(), 1u);
    // The first request carries no token because none was saved yet.
    EXPECT_FALSE(desktop.keyboardAccessRequests[0].has_value());
    EXPECT_EQ(m.session().portalKeyboard, KeyboardAccess::granted);
    EXPECT_EQ(capabilityReport(m.session())[1].support, Support::works);
    EXPECT_EQ(savedData().settings.remoteDesktopRestoreToken,
              std::optional<std::string>("grant-1"));

    // Pausing and resuming keeps the session: nobody is asked again.
    m.setPaused(true);
    m.setPaused(false);
    advance(1);
    EXPECT_EQ(desktop.keyboardAccessRequests.size(), 1u);

    // The next start hands the kept grant back to the desktop.
    m.stop();
    // Releasing the old model and ending the desktop's keyboard session forces the next model to
    // ask again.
    model.reset();
    desktop.endKeyboardSession();
    desktop.nextRestoreToken = "grant-2";
    AppModel& again = makeModel();
    again.start();
    advance(1);
    ASSERT_EQ(desktop.keyboardAccessRequests.size(), 2u);
    // The second request hands back the token saved from the first grant.
    EXPECT_EQ(desktop.keyboardAccessRequests[1], std::optional<std::string>("grant-1"));
    EXPECT_EQ(savedData().settings.remoteDesktopRestoreToken, std::optional<std::string>("grant-2"))
        << "each grant brings the token for the next";
}

// When keyboard access is refused, direct fills still work and the keyboard capability names a
// remedy; no token is saved.
TEST_F(AppModelTest, ARefusedKeyboardLeavesDirectFillsAndSaysWhy) {
    session = test_support::gnomeSession();
    desktop.keyboardNeedsAccess = true;
    desktop.keyboardAccessAnswer = KeyboardAccess::refused;
    AppModel& m = onboardedModel();
    advance(1);
    EXPECT_EQ(m.session().portalKeyboard, KeyboardAccess::refused);
    const CapabilityReport report = capabilityReport(m.session());
    EXPECT_EQ(report[0].support, Support::works);
    EXPECT_EQ(report[1].support, Support::unavailable);
    EXPECT_EQ(report[1].remedy, Remedy::restartToAllowRemoteInteraction);
    // The paste shortcut is not sent without keyboard access.
    EXPECT_FALSE(desktop.postPasteShortcut()) << "no key goes out unallowed";
    EXPECT_FALSE(savedData().settings.remoteDesktopRestoreToken.has_value());
}

// Smart paste needs onboarding and a running model: before onboarding it only sets the outcome,
// while paused the hot key records a skip, and otherwise the picker's choice is filled.
TEST_F(AppModelTest, SmartPasteOpensOnlyAfterOnboardingAndNotWhilePaused) {
    AppModel& m = makeModel();
    m.showSmartPaste();
    EXPECT_EQ(m.lastOutcome().status, FillStatus::onboardingRequired);
    EXPECT_EQ(picker.shown, 0);

    AppModel& onboarded = onboardedModel();
    onboarded.setPaused(true);
    hotKey.press();
    advance(0.01);
    EXPECT_EQ(onboarded.lastOutcome().status, FillStatus::paused);
    // A hot-key press while paused is still recorded, as a skip.
    EXPECT_EQ(onboarded.data().activity.front().action, ActivityAction::skipped);
    EXPECT_EQ(picker.shown, 0);

    onboarded.setPaused(false);
    auto email = field({.title = "Email", .value = std::string("")});
    desktop.focus(email);
    onboarded.showSmartPaste();
    ASSERT_EQ(picker.shown, 1);
    // One candidate is offered for the empty e-mail control.
    ASSERT_EQ(picker.candidates.size(), 1u);
    email->attributes.value = std::string(""); // in case the automatic fill ran
    picker.onSelect(picker.candidates.front());
    advance(0.1);
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(onboarded.lastOutcome().status, FillStatus::filled);
}

// Learned mappings are keyed by normalized hint and scope, with new ones added at the front;
// invalid additions are dropped and only additions record activity.
TEST_F(AppModelTest, LearnedMappingsReplacePerScopeAndRecordActivityOnAdd) {
    AppModel& m = onboardedModel();
    // Trimmed, with the no-break space and repeated spaces collapsed and letters lowered, this
    // hint becomes "order ref".
    m.addLearnedMapping("  Order\u00A0 Ref ", FieldType::orderNumber, std::nullopt);
    // Same normalized hint and the same global scope, so this replaces the mapping above.
    m.addLearnedMapping("order ref", FieldType::company, std::nullopt);
    // Scoped to one application, so it is kept alongside the global mapping.
    m.addLearnedMapping("Order Ref", FieldType::company, "org.example.browser");
    // A blank hint is ignored.
    m.addLearnedMapping("   ", FieldType::company, std::nullopt);
    m.addLearnedMapping("Terms", FieldType::consent, std::nullopt);
    m.addCustomLearnedMapping("Badge", "Badge ID", std::nullopt); // no profile has it
    ASSERT_EQ(m.data().learnedMappings.size(), 2u);
    EXPECT_EQ(m.data().learnedMappings[0].applicationBundleIdentifier, "org.example.browser");
    EXPECT_EQ(m.data().learnedMappings[1].fieldType, FieldType::company);
    EXPECT_EQ(m.data().learnedMappings[1].normalizedHint, "order ref");
    // Three accepted additions, the replacement included, yield three records while only two
    // mappings remain; the blank, consent and unmatched custom additions added neither.
    EXPECT_EQ(m.data().activity.size(), 3u);
    EXPECT_EQ(m.data().activity.front().result, "Local field mapping added");

    UserProfile personal = m.data().profiles[0];
    personal.customValues["Badge ID"] = "B-7";
    // With a profile now holding "Badge ID", the custom mapping below is accepted.
    m.replaceProfile(personal);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::profileSaved);
    EXPECT_EQ(m.data().activity.size(), 3u) << "saving a profile writes no activity";
    // The key is trimmed before it is matched and stored.
    m.addCustomLearnedMapping("Badge", " Badge ID ", std::nullopt);
    ASSERT_EQ(m.data().learnedMappings.size(), 3u);
    EXPECT_EQ(m.data().learnedMappings[0].customValueKey, "Badge ID");
    EXPECT_EQ(m.data().activity.front().result, "Local custom field mapping added");

    const std::size_t before = m.data().activity.size();
    m.deleteLearnedMapping(m.data().learnedMappings[0].id);
    // Deleting an unknown id changes nothing.
    m.deleteLearnedMapping(Uuid::random());
    EXPECT_EQ(m.data().learnedMappings.size(), 2u);
    m.resetLearnedMappings();
    EXPECT_TRUE(savedData().learnedMappings.empty());
    // Deleting and resetting record no activity, and the reset is saved.
    EXPECT_EQ(m.data().activity.size(), before);
}

// Imported contact values go into the field that fits the target profile, e-mail for the first
// profile and work e-mail for the second; an unknown profile id is ignored.
TEST_F(AppModelTest, ContactImportFillsPersonalAndWorkTargets) {
    contacts.status = ContactsAuthorization::authorized;
    contacts.requestAnswer = Expected<bool, std::string>(true);
    ContactRecord record;
    record.identifier = "c1";
    record.givenName = "Ada";
    record.familyName = "Lovelace";
    record.emailAddresses = {"ada@example.test"};
    contacts.contacts = {record};
    AppModel& m = onboardedModel();

    TaskScope scope;
    // loadContacts() is a task run by the scope as simulated time advances.
    scope.spawn(m.loadContacts());
    advance(0.1);
    ASSERT_EQ(m.contacts().size(), 1u);
    m.importContact(m.contacts()[0], m.data().profiles[0].id);
    m.importContact(m.contacts()[0], m.data().profiles[1].id);
    m.importContact(m.contacts()[0], Uuid::random());
    EXPECT_EQ(m.data().profiles[0].values.at(FieldType::email), "ada@example.test");
    EXPECT_EQ(m.data().profiles[1].values.at(FieldType::workEmail), "ada@example.test");
    EXPECT_FALSE(m.data().profiles[1].values.contains(FieldType::email));
    // Two records: the import into an unknown profile recorded nothing.
    EXPECT_EQ(m.data().activity.size(), 2u);
    EXPECT_EQ(m.data().activity.front().action, ActivityAction::imported);
    EXPECT_EQ(m.data().activity.front().result, "Contact reviewed and imported");

    // A later denied permission sets the error but keeps the list already loaded.
    contacts.requestAnswer = Expected<bool, std::string>(false);
    scope.spawn(m.loadContacts());
    advance(0.1);
    EXPECT_EQ(m.contactsError(), "Contacts permission was not granted.");
    EXPECT_EQ(m.contacts().size(), 1u);
}

// Erasing deletes the vault, resets to defaults, stops capture and login-at-launch, and writes
// nothing until the next change.
TEST_F(AppModelTest, EraseAllDataStartsOver) {
    AppModel& m = onboardedModel();
    ASSERT_TRUE(std::filesystem::exists(vaultPath()));
    m.eraseAllLocalData();
    EXPECT_FALSE(std::filesystem::exists(vaultPath()));
    EXPECT_FALSE(m.data().onboardingCompleted);
    EXPECT_EQ(m.lastOutcome().status, FillStatus::nothingToUndo);
    EXPECT_FALSE(m.clipboardMonitor().isRunning());
    EXPECT_FALSE(m.focusWatcher().isStarted());
    EXPECT_FALSE(m.storeError());
    EXPECT_FALSE(loginItems.enabled);
    EXPECT_FALSE(std::filesystem::exists(vaultPath())) << "nothing is written until a change";
}

// When the key cannot be deleted, erasing reports the failure and keeps the current data, active
// profile included.
TEST_F(AppModelTest, EraseFailureKeepsTheDataAndReportsIt) {
    keyProvider = std::make_shared<store_test::DeletingKeyProvider>(
        store_test::Bytes(vaultKey.begin(), vaultKey.end()), SecureStoreError::keychain(-25308));
    AppModel& m = onboardedModel();
    m.setActiveProfile(m.data().profiles[1].id);
    m.eraseAllLocalData();
    ASSERT_TRUE(m.storeError());
    // The failure text is the fixed prefix followed by the store's own error description.
    EXPECT_TRUE(m.storeError()->starts_with("Local data could not be fully erased: "));
    EXPECT_EQ(m.storeError(), m.vaultError());
    EXPECT_TRUE(m.data().onboardingCompleted);
    EXPECT_EQ(m.data().activeProfileID, m.data().profiles[1].id);
    // Capture is stopped even though the erase failed.
    EXPECT_FALSE(m.clipboardMonitor().isRunning());
}

// A failed login-item change is reported as a store error, not a vault error, and does not stop
// onboarding from completing.
TEST_F(AppModelTest, LoginItemFailureIsReported) {
    loginItems.registerFailure = "no autostart folder";
    AppModel& m = makeModel();
    m.completeOnboarding(m.data().profiles[0], m.data().profiles[1], Uuid::random(),
                         RetentionPolicy::daily, true);
    EXPECT_EQ(m.storeError(), "Launch at login could not be changed: no autostart folder");
    EXPECT_FALSE(m.vaultError());
    EXPECT_EQ(m.data().activeProfileID, m.data().profiles[0].id);
    // Onboarding leaves the authenticator locked.
    EXPECT_FALSE(m.authenticator().isUnlocked());

    // From the settings too: the save that follows the change must not wipe the failure.
    m.updateSettings([](AppSettings& edited) { edited.launchAtLogin = false; });
    // Turning the option off succeeds, and the successful save clears the earlier failure.
    EXPECT_FALSE(m.storeError()) << "the next successful save clears the old failure";
    loginItems.registerFailure = "autostart folder is read-only";
    m.updateSettings([](AppSettings& edited) { edited.launchAtLogin = true; });
    EXPECT_EQ(m.storeError(),
              "Launch at login could not be changed: autostart folder is read-only");
    // The failed registration does not undo the user's choice, in memory or on disk.
    EXPECT_TRUE(m.data().settings.launchAtLogin) << "the setting stays as the user chose it";
    EXPECT_TRUE(savedData().settings.launchAtLogin);
}

// Writes a single-profile JSON file in the older layout, with only the name and order number
// filled.
void writeLegacy(const std::filesystem::path& path, const std::string& name,
                 const std::string& orderNumber = "") {
    std::ofstream(path) << R"({"name":")" << name
                        << R"(","email":"","phone":"","address":"","company":"","orderNumber":")"
                        << orderNumber << R"(","serialNumber":""})";
}

// An older profile file is imported only when no vault exists yet; after that it is ignored and
// left on disk.
TEST_F(AppModelTest, LegacyProfileMigratesIntoTheFirstVaultOnly) {
    writeLegacy(dir / "personal-profile.json", " Jane Doe ");
    {
        AppModel& m = makeModel();
        // The name is imported exactly as written, surrounding spaces included, into the first
        // profile, which becomes the active one.
        EXPECT_EQ(m.data().profiles[0].values.at(FieldType::name), " Jane Doe ");
        EXPECT_EQ(m.data().profiles[0].id, m.data().activeProfileID);
        EXPECT_EQ(m.data().profiles[0].displayName, "Personal");
        EXPECT_TRUE(std::filesystem::exists(vaultPath()));
    }
    // A changed older file is not read again, because the vault now exists.
    writeLegacy(dir / "personal-profile.json", "Someone Else");
    AppModel& again = makeModel();
    EXPECT_EQ(again.data().profiles[0].values.at(FieldType::name), " Jane Doe ");
    EXPECT_TRUE(std::filesystem::exists(dir / "personal-profile.json"));
}

// No older file, or one whose name is blank and only the order number is set, imports nothing and
// writes no vault.
TEST_F(AppModelTest, LegacyProfileWithOnlyTaskValuesOrNoFileImportsNothing) {
    makeModel();
    EXPECT_FALSE(std::filesystem::exists(vaultPath()));
    writeLegacy(dir / "personal-profile.json", "  ", "ORD-1");
    AppModel& m = makeModel();
    EXPECT_TRUE(m.data().profiles[0].values.empty());
    EXPECT_FALSE(std::filesystem::exists(vaultPath()));
}

// The fingerprint joins identifier, role, metadata, frame and token with bars; a missing
// identifier leaves the first part empty and a missing frame reads no-frame.
TEST_F(AppModelTest, FingerprintTruncatesTheFrameAndNamesMissingOnes) {
    FocusedFieldSnapshot snapshot;
    snapshot.role = "AXTextField";
    snapshot.metadata = "Email";
    snapshot.elementToken = 42;
    EXPECT_EQ(AppModel::focusFingerprint(snapshot), "|AXTextField|Email|no-frame|42");
    snapshot.applicationBundleIdentifier = "org.example";
    // Frame values are cut toward zero, not rounded or floored: 120.9 gives 120 and -22.7 gives
    // -22.
    snapshot.frame = Rect{120.9, 388.2, 240.5, -22.7};
    EXPECT_EQ(AppModel::focusFingerprint(snapshot),
              "org.example|AXTextField|Email|120,388,240,-22|42");
}

} // namespace
} // namespace penwright
