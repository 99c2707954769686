#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <string_view>

namespace penwright {

// Where a proposed value came from.
enum class CandidateSource { profile, clipboard, pinned };

// "Profile" / "Clipboard" / "Pinned": stored and shown.
std::string_view rawValue(CandidateSource source);
std::string_view systemImage(CandidateSource source);

template <>
struct EnumCases<CandidateSource> {
    static constexpr std::string_view typeName = "CandidateSource";
    static constexpr std::array all{CandidateSource::profile, CandidateSource::clipboard,
                                    CandidateSource::pinned};
};

} // namespace penwright
