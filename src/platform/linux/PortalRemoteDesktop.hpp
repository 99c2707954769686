#pragma once

#include "platform/Pasteboard.hpp"
#include "platform/Scheduling.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// Synthetic keys through the desktop portal's RemoteDesktop interface, where the compositor
// offers no virtual keyboard of its own (GNOME and KDE on Wayland). One portal session with a
// keyboard serves the program's life: the desktop may ask the user once when it starts (GNOME
// asks at every start; KDE 5.27 asks an unsandboxed program nothing), and where the portal
// keeps grants (version 2 and later) its restore token lets later starts skip the question.
//
// The keys are keysyms, which the compositor finds on the seat's keymap: Control+v and
// Control+a are on every layout. A new session's first key is lost while the compositor makes
// the device, so a grant is followed by one Shift press before anything else.
class PortalRemoteDesktop final : public KeyboardSynthesizing {
public:
    // A version not known yet: asked when access is requested.
    static constexpr std::uint32_t unknownVersion = 0;

    // The interface's version on the session bus's portal; absent where it is not offered or
    // the portal does not answer within `timeout` (then `timedOut` says so).
    static std::optional<std::uint32_t> offeredVersion(GDBusConnection* bus,
                                                       std::chrono::milliseconds timeout,
                                                       bool* timedOut = nullptr);

    // `bus` (referenced) should be a connection of our own: the portal ties sessions to it.
    PortalRemoteDesktop(GDBusConnection* bus, Scheduling& scheduler, std::uint32_t version);
    // On a new connection to the session bus, where the portal offers the interface or is
    // still starting after `timeout` (one that turns out not to offer it refuses access).
    static std::unique_ptr<PortalRemoteDesktop> onSessionBus(Scheduling& scheduler,
                                                             std::chrono::milliseconds timeout);
    ~PortalRemoteDesktop() override;
    PortalRemoteDesktop(const PortalRemoteDesktop&) = delete;
    PortalRemoteDesktop& operator=(const PortalRemoteDesktop&) = delete;

    // False unless access is granted.
    bool postPasteShortcut() override;
    bool postClearShortcut() override;

    KeyboardAccess access() const override;
    void requestAccess(std::optional<std::string> restoreToken) override;
    std::optional<std::string> restoreToken() const override;
    std::unique_ptr<Subscription> observeAccess(std::function<void()> handler) override;

    // Closes the session; access goes back to notRequested.
    void close();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace penwright::linux_platform
