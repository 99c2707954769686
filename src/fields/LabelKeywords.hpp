#pragma once

#include "model/FieldType.hpp"

#include <string_view>
#include <vector>

namespace penwright {

// One row of the label rules: whole-word keywords (lower case) that name a field type.
struct LabelRule {
    FieldType type;
    std::vector<std::string_view> keywords;
};

// The label rules in precedence order: the first row with a matching keyword decides, so a
// label mentioning two kinds takes the earlier row ("Email address" is an e-mail field).
const std::vector<LabelRule>& labelRules();

} // namespace penwright
