#pragma once

#include "platform/HotKey.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace penwright {

// Registers the Smart Paste shortcut and reports presses to the manager that registered last.
class GlobalHotKeyManager {
public:
    explicit GlobalHotKeyManager(HotKeyRegistering& platform);
    GlobalHotKeyManager(const GlobalHotKeyManager&) = delete;
    GlobalHotKeyManager& operator=(const GlobalHotKeyManager&) = delete;
    ~GlobalHotKeyManager();

    // Unregisters, becomes the current manager, registers; false (with registrationError) on
    // failure, and while the desktop has yet to answer (pendingStatus).
    bool registerShortcut();
    HotKeyRegistering::Result performRegistration();
    void unregister();

    std::function<void()> onTrigger;
    // The registration changed after registerShortcut() returned: the desktop answered a
    // pending one or withdrew the shortcut. isRegistered() and registrationError tell the rest.
    std::function<void()> onRegistrationChanged;
    std::optional<std::int32_t> registrationError;
    bool isRegistered() const { return registered_; }
    bool isPending() const { return registrationError == HotKeyRegistering::pendingStatus; }

    static GlobalHotKeyManager* current() { return current_; }

private:
    static void handlePress();
    void settle(HotKeyRegistering::Result result);

    HotKeyRegistering& platform_;
    bool registered_ = false;
    // The platform holds something to release: a registration, or a request under way.
    bool holding_ = false;
    static inline GlobalHotKeyManager* current_ = nullptr;
    static inline GlobalHotKeyManager* settlementListener_ = nullptr;
};

} // namespace penwright
