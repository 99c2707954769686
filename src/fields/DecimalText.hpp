#pragma once

#include <string>

namespace penwright {

// A number as the accessibility interface prints it: the shortest text that reads back as the
// same value, in plain notation for everyday magnitudes ("3", "2.5", "100000") and in
// scientific notation only for very large or very small ones ("1e+20").
std::string decimalText(double value);

} // namespace penwright
