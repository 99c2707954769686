#pragma once

// How the running Penwright is reached on the session bus: the name it owns, its one object
// and that object's interface, and the keys of its read-only Status property.
namespace penwright::linux_platform::appbus {

inline constexpr const char* serviceName = "com.penwright.app";
inline constexpr const char* objectPath = "/com/penwright/app";
inline constexpr const char* interfaceName = "com.penwright.app";
inline constexpr const char* statusProperty = "Status";

// Status keys: paused (b), activeProfile (s, the profile's display name), lastOutcome (s, the
// last fill's fixed message), onboardingCompleted (b). Never a profile or clipboard value.
inline constexpr const char* pausedKey = "paused";
inline constexpr const char* activeProfileKey = "activeProfile";
inline constexpr const char* lastOutcomeKey = "lastOutcome";
inline constexpr const char* onboardingCompletedKey = "onboardingCompleted";

} // namespace penwright::linux_platform::appbus
