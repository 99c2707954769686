#pragma once

#include <string_view>

namespace penwright {

// Whether a control that was blank before a write now holds the written value. Controls may
// format what they are given (an input mask adds brackets and hyphens, a field upper-cases), so
// the test is the same letters and digits in the same order, case aside; a control that still
// reads blank, or holds something else, does not hold the value.
bool holdsWrittenValue(std::string_view read, std::string_view written);

} // namespace penwright
