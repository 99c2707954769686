#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace penwright::clipboard {

struct LabelledLine {
    std::optional<std::string> label;
    std::string value;

    friend bool operator==(const LabelledLine&, const LabelledLine&) = default;
};

// Reads "label: value", "label<TAB>value" or "label = value", trying the separators in that order;
// a split counts only when the label names a field type and the value is not empty. Otherwise the
// whole line is the value, without label.
LabelledLine splitLabelledLine(std::string_view line);

} // namespace penwright::clipboard
