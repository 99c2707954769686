#pragma once

#include "app/ApplicationRelaunching.hpp"
#include "app/ContactsProviding.hpp"
#include "app/PermissionState.hpp"
#include "app/SystemSettingsOpening.hpp"
#include "model/Expected.hpp"
#include "platform/Accessibility.hpp"
#include "platform/Scheduling.hpp"
#include "platform/Task.hpp"
#include "platform/TaskScope.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace penwright {

// Tracks the three permissions Penwright depends on — Accessibility (reading and writing other
// applications' controls), Screen Recording (the text-recognition fallback) and Contacts
// (import) — asks for them, opens the settings where they are granted, and relaunches the
// application when a grant only reaches new processes. Used on the main loop only.
class PermissionCenter {
public:
    // Settings changes take a moment to reach the permission checks.
    static constexpr double delayedRefreshSeconds = 0.9;

    // `screenRecordingProbe` answers, without prompting, whether screen capture is allowed.
    // `screenRecordingRequest` asks for it (the platform may prompt) and answers the same;
    // when empty, the probe serves as the request. Takes a first look at every permission.
    PermissionCenter(AccessibilityProviding& accessibility,
                     std::function<bool()> screenRecordingProbe, ContactsProviding& contacts,
                     Scheduling& scheduler, SystemSettingsOpening& settings,
                     ApplicationRelaunching& relauncher,
                     std::function<bool()> screenRecordingRequest = {});
    PermissionCenter(const PermissionCenter&) = delete;
    PermissionCenter& operator=(const PermissionCenter&) = delete;

    PermissionState accessibility() const { return accessibility_; }
    PermissionState screenRecording() const { return screenRecording_; }
    // Screen Recording is granted and this process can use it.
    bool screenRecordingReady() const { return screenRecordingReady_; }
    PermissionState contacts() const { return contacts_; }
    const std::optional<std::string>& lastRelaunchError() const { return lastRelaunchError_; }
    // This process has seen Screen Recording not granted at least once.
    bool hasObservedScreenRecordingFalse() const { return hasObservedScreenRecordingFalse_; }

    // "Granted (ready)", "Granted (relaunch required)", or the state's label.
    std::string screenRecordingStatusText() const;

    // Reads every permission again.
    void refresh();
    // Shows the platform's own prompt, then refreshes after a short delay.
    void requestAccessibility();
    // Asks for Screen Recording; opens its settings when that did not grant it.
    void requestScreenRecording();
    // Asks for contacts access and answers whether it is granted; refreshes either way. A
    // failed request is passed on after the refresh.
    Task<Expected<bool, std::string>> requestContacts();
    void openScreenRecordingSettings();
    // Starts a new instance and ends this one; a failure is kept in lastRelaunchError.
    void relaunch();
    void dismissLastRelaunchError();

    // The permission state the platform's contacts authorization stands for.
    static PermissionState contactsPermission(ContactsAuthorization status);

    // Called after any of the states above changed.
    std::function<void()> onChange;

private:
    Task<void> refreshAfterDelay();
    void notifyIf(bool changed);

    AccessibilityProviding& accessibilityService_;
    std::function<bool()> screenRecordingProbe_;
    std::function<bool()> screenRecordingRequest_;
    ContactsProviding& contactsService_;
    Scheduling& scheduler_;
    SystemSettingsOpening& settings_;
    ApplicationRelaunching& relauncher_;

    PermissionState accessibility_ = PermissionState::denied;
    PermissionState screenRecording_ = PermissionState::denied;
    bool screenRecordingReady_ = false;
    PermissionState contacts_ = PermissionState::notDetermined;
    std::optional<std::string> lastRelaunchError_;
    bool hasObservedScreenRecordingFalse_ = false;

    // Expires with the center: completions arriving later find it gone and do nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    TaskScope tasks_; // last: pending delayed refreshes end before anything else goes
};

} // namespace penwright
