/*
 * Maps each permission state to the user-facing label shown in the interface.
 */
#include "app/PermissionState.hpp"

namespace penwright {

std::string_view rawValue(PermissionState state) {
    switch (state) {
    case PermissionState::granted:
        return "Granted";
    case PermissionState::denied:
        return "Not granted";
    case PermissionState::notDetermined:
        return "Not requested";
    case PermissionState::restricted:
        return "Restricted";
    }
    // A value outside the four cases gets an empty label.
    return {};
}

} // namespace penwright
