#pragma once

#include "fill/FillStatus.hpp"
#include "model/CandidateSource.hpp"
#include "model/FieldType.hpp"

#include <ostream>

// Readable test output for enumerations (found by argument-dependent lookup).
namespace penwright {

inline void PrintTo(FieldType value, std::ostream* out) {
    *out << rawValue(value);
}
inline void PrintTo(FillStatus value, std::ostream* out) {
    *out << rawValue(value);
}
inline void PrintTo(CandidateSource value, std::ostream* out) {
    *out << rawValue(value);
}

} // namespace penwright
