/*
 * Caches the states of the Accessibility, Screen Recording and Contacts permissions, re-reading
 * all three in refresh and calling onChange at most once per refresh. Screen Recording readiness
 * depends on hasObservedScreenRecordingFalse_. Once this process has seen capture missing, whether
 * at construction or in any refresh, a later grant reads as granted but not ready. Requests
 * refresh at once, after delayedRefreshSeconds through tasks_, or both. Asynchronous completions
 * check a weak copy of lifetime_ before touching the center.
 */
#include "app/PermissionCenter.hpp"

#include "platform/Awaitables.hpp"

#include <utility>

namespace penwright {
namespace {

// Returns whether the field changed, so callers can OR several results together and notify once;
// an equal value leaves the field untouched.
template <class T>
bool assign(T& field, T value) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

PermissionCenter::PermissionCenter(AccessibilityProviding& accessibility,
                                   std::function<bool()> screenRecordingProbe,
                                   ContactsProviding& contacts, Scheduling& scheduler,
                                   SystemSettingsOpening& settings,
                                   ApplicationRelaunching& relauncher,
                                   std::function<bool()> screenRecordingRequest)
    : accessibilityService_(accessibility), screenRecordingProbe_(std::move(screenRecordingProbe)),
      screenRecordingRequest_(screenRecordingRequest ? std::move(screenRecordingRequest)
                                                     : screenRecordingProbe_),
      contactsService_(contacts), scheduler_(scheduler), settings_(settings),
      relauncher_(relauncher) {
    // A grant that arrives while this process runs only takes effect after a relaunch, so
    // remember whether it was missing at start.
    hasObservedScreenRecordingFalse_ = !screenRecordingProbe_();
    // The flag is set before this refresh, so a grant already present at start reads as ready.
    // onChange is still empty here, so nothing is notified.
    refresh();
}

PermissionState PermissionCenter::contactsPermission(ContactsAuthorization status) {
    switch (status) {
    case ContactsAuthorization::notDetermined:
        return PermissionState::notDetermined;
    case ContactsAuthorization::restricted:
        return PermissionState::restricted;
    case ContactsAuthorization::denied:
        return PermissionState::denied;
    case ContactsAuthorization::authorized:
    // Limited contacts access counts as granted.
    case ContactsAuthorization::limited:
        return PermissionState::granted;
    }
    // A status this build does not know yet.
    return PermissionState::restricted;
}

std::string PermissionCenter::screenRecordingStatusText() const {
    if (screenRecording_ == PermissionState::granted) {
        return screenRecordingReady_ ? "Granted (ready)" : "Granted (relaunch required)";
    }
    return std::string(rawValue(screenRecording_));
}

void PermissionCenter::refresh() {
    bool changed =
        assign(accessibility_, accessibilityService_.isTrusted() ? PermissionState::granted
                                                                 : PermissionState::denied);
    // Probed once per refresh, so the granted state and the readiness come from the same answer.
    const bool screenAllowed = screenRecordingProbe_();
    changed |= assign(screenRecording_,
                      screenAllowed ? PermissionState::granted : PermissionState::denied);
    // Readiness can only be true if capture was never seen missing; the flag is never reset, so
    // this process stays "relaunch required" after any observed denial.
    if (screenAllowed) {
        changed |= assign(screenRecordingReady_, !hasObservedScreenRecordingFalse_);
    } else {
        changed |= assign(screenRecordingReady_, false);
        changed |= assign(hasObservedScreenRecordingFalse_, true);
    }
    changed |= assign(contacts_, contactsPermission(contactsService_.authorizationStatus()));
    // One notification covers every state that changed in this pass.
    notifyIf(changed);
}

void PermissionCenter::requestAccessibility() {
    accessibilityService_.requestTrust();
    // The delayed refresh picks up a grant made after the prompt.
    tasks_.spawn(refreshAfterDelay());
}

void PermissionCenter::requestScreenRecording() {
    // A false answer opens the settings page. The center refreshes immediately and again after the
    // delay either way.
    if (!screenRecordingRequest_()) {
        openScreenRecordingSettings();
    }
    refresh();
    tasks_.spawn(refreshAfterDelay());
}

Task<void> PermissionCenter::refreshAfterDelay() {
    // Destroying the center destroys this task with its timer, so refresh never outlives it.
    co_await sleepFor(scheduler_, delayedRefreshSeconds);
    refresh();
}

Task<Expected<bool, std::string>> PermissionCenter::requestContacts() {
    // Taken before suspending: if the center is destroyed while the request is pending, the
    // refresh is skipped but the answer is still returned.
    const std::weak_ptr<int> alive = lifetime_;
    Expected<bool, std::string> answer = co_await awaitCallback<Expected<bool, std::string>>(
        [this](std::function<void(Expected<bool, std::string>)> done) {
            contactsService_.requestAccess(std::move(done));
        });
    if (!alive.expired()) {
        refresh();
    }
    co_return answer;
}

void PermissionCenter::openScreenRecordingSettings() {
    settings_.openPrivacySettings(PrivacyPane::screenRecording);
}

void PermissionCenter::relaunch() {
    // Clears an earlier error before trying again, notifying only if one was shown.
    notifyIf(assign(lastRelaunchError_, std::optional<std::string>()));
    const std::weak_ptr<int> alive = lifetime_;
    relauncher_.launchNewInstance([this, alive](std::optional<std::string> failure) {
        if (alive.expired()) {
            return;
        }
        if (failure) {
            notifyIf(assign(lastRelaunchError_, std::move(failure)));
            return;
        }
        // Terminates only after a successful launch, so a failed launch leaves this instance
        // running with its error recorded.
        relauncher_.terminate();
    });
}

void PermissionCenter::dismissLastRelaunchError() {
    notifyIf(assign(lastRelaunchError_, std::optional<std::string>()));
}

void PermissionCenter::notifyIf(bool changed) {
    if (changed && onChange) {
        onChange();
    }
}

} // namespace penwright
