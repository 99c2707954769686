#include "app/GlobalHotKeyManager.hpp"

namespace penwright {

bool GlobalHotKeyManager::registerShortcut() {
    unregister();
    current_ = this;
    const auto result = performRegistration();
    registrationError = result.error;
    return result.success;
}

HotKeyRegistering::Result GlobalHotKeyManager::performRegistration() {
    auto result = platform_.registerHotKey([] { handlePress(); });
    registered_ = result.success;
    return result;
}

void GlobalHotKeyManager::unregister() {
    if (registered_) {
        platform_.unregisterHotKey();
        registered_ = false;
    }
    if (current_ == this) {
        current_ = nullptr;
    }
}

void GlobalHotKeyManager::handlePress() {
    // Presses go to whichever manager registered last; none left means nobody listens.
    if (current_ != nullptr && current_->onTrigger) {
        current_->onTrigger();
    }
}

} // namespace penwright
