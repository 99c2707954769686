#pragma once

#include "model/EnumCases.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace penwright {

// How long unpinned clipboard history is kept.
enum class RetentionPolicy { unset, daily, weekly, monthly, never };

// Stored value and label; `unset` is "Choose…" with a single U+2026.
std::string_view rawValue(RetentionPolicy policy);
// Seconds of history kept; absent for `never`, zero for `unset`.
std::optional<double> cutoffInterval(RetentionPolicy policy);

template <>
struct EnumCases<RetentionPolicy> {
    static constexpr std::string_view typeName = "RetentionPolicy";
    static constexpr std::array all{RetentionPolicy::unset, RetentionPolicy::daily,
                                    RetentionPolicy::weekly, RetentionPolicy::monthly,
                                    RetentionPolicy::never};
};

} // namespace penwright
