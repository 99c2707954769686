#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <string_view>

namespace penwright {

// Where one privacy permission stands. The raw value is the label shown to the user.
enum class PermissionState { granted, denied, notDetermined, restricted };

// "Granted", "Not granted", "Not requested", "Restricted". enumFromRawValue accepts exactly
// these labels.
std::string_view rawValue(PermissionState state);

constexpr bool isGranted(PermissionState state) {
    return state == PermissionState::granted;
}

template <>
struct EnumCases<PermissionState> {
    static constexpr std::string_view typeName = "PermissionState";
    static constexpr std::array all{PermissionState::granted, PermissionState::denied,
                                    PermissionState::notDetermined, PermissionState::restricted};
};

} // namespace penwright
