#pragma once

#include "model/FieldType.hpp"

#include <optional>
#include <string_view>

namespace penwright {

// Decides what a focused control expects from the texts around it.
class FieldSemanticDeriver {
public:
    FieldSemanticDeriver() = delete;

    // The label decides first, then the placeholder, the description and the nearby context;
    // when none names a kind, the value detectors run on all of them joined.
    static FieldType derive(std::optional<std::string_view> label,
                            std::optional<std::string_view> description,
                            std::optional<std::string_view> placeholder,
                            std::optional<std::string_view> context);
};

} // namespace penwright
