#pragma once

#include "platform/HotKey.hpp"
#include "platform/Scheduling.hpp"

#include <functional>
#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// The desktop-wide shortcut through the desktop portal's GlobalShortcuts interface (GNOME,
// KDE and other Wayland desktops): a session with the portal, our one shortcut bound to it,
// and its Activated signal as the press. The desktop may ask the user to confirm or choose
// the keys, so a registration is pending until it answers (observeSettlement). The desktop
// can also withdraw the shortcut later by closing the session.
//
// Each step is a portal request answered by a Response signal on a path we can predict, so
// the subscription is made before the call and no answer can slip past.
class PortalHotKey final : public HotKeyRegistering {
public:
    static constexpr const char* shortcutId = "smart-paste";
    // Super+Shift+V, written as the portal expects a trigger.
    static constexpr const char* preferredTrigger = "LOGO+SHIFT+v";
    static constexpr const char* description = "Open Smart Paste";

    // `bus` (referenced, may be null: every registration fails) should be a connection of our
    // own to the session bus: the portal ties the application id given by `appId` to the
    // connection, before its first other request.
    PortalHotKey(GDBusConnection* bus, Scheduling& scheduler, std::string appId);
    // On a new connection to the session bus; null where none opens.
    static std::unique_ptr<PortalHotKey> onSessionBus(Scheduling& scheduler, std::string appId);
    ~PortalHotKey() override;
    PortalHotKey(const PortalHotKey&) = delete;
    PortalHotKey& operator=(const PortalHotKey&) = delete;

    // Pending while the portal is asked; replaces the handler at once when already bound.
    Result registerHotKey(std::function<void()> onPressed) override;
    // Closes the portal session and drops any request under way.
    void unregisterHotKey() override;
    void observeSettlement(std::function<void(Result)> onSettled) override;

    // What the desktop says triggers the shortcut once bound ("Super+Shift+V" or the keys the
    // user chose); empty until then or when the desktop does not say.
    const std::string& triggerDescription() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace penwright::linux_platform
