#pragma once

#include "app/AppModel.hpp"
#include "platform/sim/SimContacts.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "platform/sim/SimDesktopShortcut.hpp"
#include "platform/sim/SimHotKey.hpp"
#include "platform/sim/SimLoginItems.hpp"
#include "platform/sim/SimOwnerAuthenticator.hpp"
#include "platform/sim/SimRelaunch.hpp"
#include "platform/sim/SimSessionEvents.hpp"
#include "platform/sim/SimSystemSettings.hpp"
#include "platform/sim/SimUserInput.hpp"
#include "store/FixedKeyProvider.hpp"
#include "store/SecureAppDataStore.hpp"
#include "support/RecordingPresenters.hpp"
#include "support/RecordingToast.hpp"
#include "unit/StoreTestSupport.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace penwright::test_support {

// The application model on the simulated desktop, with everything it is built on: the model's
// tests, the interface tests and the screenshot renderer share it. The toast and picker it
// drives are recorders.
struct SimAppModel {
    static constexpr std::array<std::uint8_t, 32> vaultKey{
        1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

    virtual ~SimAppModel() = default;

    std::filesystem::path vaultPath() const { return dir / "Penwright.vault"; }
    // What the vault file holds now, read with the test key; an empty record where it cannot be
    // read (which the caller's expectations then show).
    AppData savedData() {
        SecureAppDataStore store(vaultPath(), std::make_shared<FixedKeyProvider>(vaultKey),
                                 desktop.scheduler());
        auto loaded = store.load();
        return loaded ? std::move(loaded).value() : AppData{};
    }

    virtual AppModel& makeModel() {
        UserInputWatching* input = userInputSeen ? &userInput : nullptr;
        model = std::make_unique<AppModel>(AppEnvironment{desktop.services(),
                                                          hotKey,
                                                          contacts,
                                                          owner,
                                                          sessionEvents,
                                                          loginItems,
                                                          systemSettings,
                                                          relaunch,
                                                          shell,
                                                          toast,
                                                          picker,
                                                          [this] { return screenCaptureAllowed; },
                                                          keyProvider,
                                                          vaultPath(),
                                                          dir / "personal-profile.json",
                                                          UpdateSetup{},
                                                          vaultWorker,
                                                          session,
                                                          &desktopShortcut,
                                                          input});
        return *model;
    }
    // Onboarded and started, with an e-mail address in the personal profile.
    AppModel& onboardedModel() {
        AppModel& m = makeModel();
        UserProfile personal = m.data().profiles[0];
        personal.values[FieldType::email] = "jane@home.test";
        m.completeOnboarding(personal, m.data().profiles[1], personal.id, RetentionPolicy::weekly,
                             false);
        m.start();
        return m;
    }
    void advance(double seconds) { desktop.scheduler().advance(seconds); }

    store_test::TempDir dir;
    sim::SimDesktop desktop;
    sim::SimApplication& browser = desktop.addApplication({101, "Browser", "org.example.browser"});
    sim::SimHotKey hotKey{desktop.scheduler()};
    sim::SimContacts contacts;
    sim::SimOwnerAuthenticator owner;
    sim::SimSessionEvents sessionEvents;
    sim::SimLoginItems loginItems;
    sim::SimSystemSettings systemSettings;
    sim::SimRelaunch relaunch;
    bool screenCaptureAllowed = true;        // what the screen-recording probe answers
    SessionFacts session;                    // an X11 session where everything works
    sim::SimDesktopShortcut desktopShortcut; // GNOME's keyboard settings, where they count

    // The user's presses and clicks; with `userInputSeen` false the session reports none
    // (Wayland).
    sim::SimUserInput userInput{desktop.scheduler()};
    bool userInputSeen = true;

    RecordingShell shell;
    RecordingToast toast;
    RecordingPicker picker;
    std::shared_ptr<EncryptionKeyProviding> keyProvider =
        std::make_shared<FixedKeyProvider>(vaultKey);
    // None: every save is written at once.
    std::shared_ptr<BackgroundWorking> vaultWorker;
    std::unique_ptr<AppModel> model;
};

} // namespace penwright::test_support
