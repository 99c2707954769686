#pragma once

#include "model/FieldType.hpp"

#include <optional>
#include <string_view>
#include <vector>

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

    // As above with the context in pieces, most telling first (the control's own label before
    // the texts of other rows). Each piece is asked on its own: joined, the earliest keyword
    // rule would pick among them, whichever piece it came from.
    static FieldType deriveFromPieces(std::optional<std::string_view> label,
                                      std::optional<std::string_view> description,
                                      std::optional<std::string_view> placeholder,
                                      const std::vector<std::string_view>& context);
};

} // namespace penwright
