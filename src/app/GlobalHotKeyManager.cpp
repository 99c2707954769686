/*
 * Registers the shortcut through the platform and routes key presses and late answers through two
 * static pointers. current_ receives the presses; settlementListener_ records which manager
 * installed the platform's settlement observer. While a registration is pending, holding_ stays
 * true until settle() delivers the answer.
 */
#include "app/GlobalHotKeyManager.hpp"

namespace penwright {

GlobalHotKeyManager::GlobalHotKeyManager(HotKeyRegistering& platform) : platform_(platform) {}

// The observer is cleared only when this manager installed the latest one, because another manager
// may have replaced it since.
GlobalHotKeyManager::~GlobalHotKeyManager() {
    unregister();
    if (settlementListener_ == this) {
        platform_.observeSettlement(nullptr);
        settlementListener_ = nullptr;
    }
}

bool GlobalHotKeyManager::registerShortcut() {
    unregister();
    current_ = this;
    const auto result = performRegistration();
    registrationError = result.error;
    return result.success;
}

HotKeyRegistering::Result GlobalHotKeyManager::performRegistration() {
    // The platform tells later outcomes to the manager that registered last.
    platform_.observeSettlement([this](HotKeyRegistering::Result result) { settle(result); });
    settlementListener_ = this;
    auto result = platform_.registerHotKey([] { handlePress(); });
    registered_ = result.success;
    // A pending request still has to be released by unregister(): with error == pendingStatus,
    // registered_ is false but holding_ is true.
    holding_ = result.success || result.error == HotKeyRegistering::pendingStatus;
    return result;
}

void GlobalHotKeyManager::unregister() {
    if (holding_) {
        platform_.unregisterHotKey();
        registered_ = false;
        holding_ = false;
        // Dropping a pending request also clears its status, so isPending() does not stay true for
        // a request that is no longer under way.
        if (isPending()) {
            registrationError.reset();
        }
    }
    if (current_ == this) {
        current_ = nullptr;
    }
}

void GlobalHotKeyManager::settle(HotKeyRegistering::Result result) {
    if (!holding_) {
        return; // an answer to a registration already given up
    }
    registered_ = result.success;
    // A failed late answer ends the hold, so a later unregister() does not call the platform
    // again.
    holding_ = result.success;
    registrationError = result.error;
    if (onRegistrationChanged) {
        onRegistrationChanged();
    }
}

void GlobalHotKeyManager::handlePress() {
    // Presses go to whichever manager registered last; none left means nobody listens.
    if (current_ != nullptr && current_->onTrigger) {
        current_->onTrigger();
    }
}

} // namespace penwright
