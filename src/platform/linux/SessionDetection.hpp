#pragma once

#include "app/SessionFacts.hpp"
#include "platform/linux/SessionEnvironment.hpp"

#include <chrono>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// How long each probe may wait for an answer: the compositor's registry, then the session bus
// (its questions run together). Detection runs once, at start.
inline constexpr std::chrono::milliseconds sessionProbeTimeout{400};

// The session from the environment, refined on Wayland by the compositor's globals and the
// desktop portal; the accessibility launcher is looked up on every session.
SessionFacts detectSession(const EnvironmentMap& environment, GDBusConnection* sessionBus,
                           std::chrono::milliseconds timeout = sessionProbeTimeout);

// This process's session: its environment and its session bus; on GNOME also whether its
// keyboard settings hold a Smart Paste shortcut.
SessionFacts detectSession();

} // namespace penwright::linux_platform
