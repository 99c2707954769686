#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace penwright::linux_platform {

// The portal's request and session conventions, shared by every interface of it we use.

inline constexpr const char* portalRequestInterface = "org.freedesktop.portal.Request";
inline constexpr const char* portalSessionInterface = "org.freedesktop.portal.Session";

// Portal responses: 0 done, 1 the user cancelled, 2 anything else.
inline constexpr unsigned portalResponseDone = 0;
inline constexpr unsigned portalResponseCancelled = 1;

// Generous: a portal starting on demand answers its first request late, and a request that
// shows a dialog waits for the user.
inline constexpr int portalCallTimeoutMs = 25'000;

// Where the portal puts the request `token` of the connection named `uniqueName`.
std::string portalRequestPath(std::string_view uniqueName, const std::string& token);

// The session a CreateSession response names: a string, though some portals send an object
// path; null where there is none.
const char* portalSessionHandleIn(GVariant* results);

// A session asked for and then given up: closed as soon as the portal says it was made, by a
// subscription that outlives its asker and ends itself. Subscribe before dropping the asker's
// own watch of `requestPath`, so that the answer cannot fall between.
void closePortalSessionWhenMade(GDBusConnection* bus, const std::string& requestPath);

// The version in the reply to a Properties.Get of an interface's "version"; absent without a
// reply or a number in it.
std::optional<std::uint32_t> portalVersionIn(GVariant* reply);

// Closes a portal session without waiting for the answer.
void closePortalSession(GDBusConnection* bus, const std::string& sessionPath);

// A new connection of our own to the session bus (the portal ties what it knows of a caller to
// its connection); null where none opens.
GDBusConnection* newSessionBusConnection();

} // namespace penwright::linux_platform
