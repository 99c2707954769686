#pragma once

#include <unicode/uchar.h>

// Unicode general-category tests used by the value detectors. Locale-independent.
namespace penwright::unicode {

inline bool hasCategory(char32_t c, uint32_t mask) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

// Any letter category (L*).
inline bool isLetter(char32_t c) {
    return hasCategory(c, U_GC_L_MASK);
}

// Decimal digits of any script (Nd).
inline bool isDecimalDigit(char32_t c) {
    return hasCategory(c, U_GC_ND_MASK);
}

// Numeric in the broad sense: decimal digits, letter numbers and other numbers (Nd, Nl, No).
inline bool isNumeric(char32_t c) {
    return hasCategory(c, U_GC_N_MASK);
}

// Any punctuation category (P*).
inline bool isPunctuation(char32_t c) {
    return hasCategory(c, U_GC_P_MASK);
}

inline bool isUpperCase(char32_t c) {
    return u_isupper(static_cast<UChar32>(c)) != 0;
}

} // namespace penwright::unicode
