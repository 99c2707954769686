#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <string_view>

namespace penwright {

enum class ProfileKind { personal, work };

// "Personal" / "Work": stored, shown, and the kind's identifier.
std::string_view rawValue(ProfileKind kind);
std::string_view systemImage(ProfileKind kind);

template <>
struct EnumCases<ProfileKind> {
    static constexpr std::string_view typeName = "ProfileKind";
    static constexpr std::array all{ProfileKind::personal, ProfileKind::work};
};

} // namespace penwright
