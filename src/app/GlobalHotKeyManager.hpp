#pragma once

#include "platform/HotKey.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace penwright {

// Registers the Smart Paste shortcut and reports presses to the manager that registered last.
class GlobalHotKeyManager {
public:
    explicit GlobalHotKeyManager(HotKeyRegistering& platform) : platform_(platform) {}
    GlobalHotKeyManager(const GlobalHotKeyManager&) = delete;
    GlobalHotKeyManager& operator=(const GlobalHotKeyManager&) = delete;
    ~GlobalHotKeyManager() { unregister(); }

    // Unregisters, becomes the current manager, registers; false (with registrationError) on
    // failure.
    bool registerShortcut();
    HotKeyRegistering::Result performRegistration();
    void unregister();

    std::function<void()> onTrigger;
    std::optional<std::int32_t> registrationError;
    bool isRegistered() const { return registered_; }

    static GlobalHotKeyManager* current() { return current_; }

private:
    static void handlePress();

    HotKeyRegistering& platform_;
    bool registered_ = false;
    static inline GlobalHotKeyManager* current_ = nullptr;
};

} // namespace penwright
