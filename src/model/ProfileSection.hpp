/*
 * Declares the four profile sections and registers them with EnumCases, so enumFromRawValue can
 * parse a section from its raw value.
 */
#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <string_view>

namespace penwright {

enum class ProfileSection { identity, contact, address, work };

// Raw value, also the section's identifier and label.
std::string_view rawValue(ProfileSection section);

template <>
struct EnumCases<ProfileSection> {
    static constexpr std::string_view typeName = "ProfileSection";
    // Declared order, which allCases and enumFromRawValue iterate in.
    static constexpr std::array all{ProfileSection::identity, ProfileSection::contact,
                                    ProfileSection::address, ProfileSection::work};
};

} // namespace penwright
