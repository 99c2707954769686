#pragma once

#include "app/SessionFacts.hpp"
#include "platform/linux/SessionEnvironment.hpp"

#include <chrono>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// How long each probe may wait for an answer: the compositor's registry, then the session bus
// (its questions run together). Detection runs once, at start.
inline constexpr std::chrono::milliseconds sessionProbeTimeout{400};
// A desktop portal that is not running yet starts on the first question (a second or more on a
// busy machine): one that let the first probe time out is asked again, this long.
inline constexpr std::chrono::milliseconds portalStartTimeout{2500};

// The session from the environment, refined on Wayland by the compositor's globals and the
// desktop portal; the accessibility launcher is looked up on every session.
SessionFacts detectSession(const EnvironmentMap& environment, GDBusConnection* sessionBus,
                           std::chrono::milliseconds timeout = sessionProbeTimeout);

// This process's session: its environment and its session bus; on GNOME also whether its
// keyboard settings hold a Smart Paste shortcut.
SessionFacts detectSession();

} // namespace penwright::linux_platform
