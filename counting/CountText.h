#pragma once

#include "runtime/Extended.h"

#include <array>
#include <string>

// A count rounded to 18 significant decimal digits: about 0.d1 d2 ... d18 x 10^exponent,
// d1 not 0; the exponent is the number of digits before the decimal point.
struct DecimalIntermediate {
    std::array<char, 18> digits{};  // '0' ... '9'
    int exponent = 0;
};

// Exact rounding of a finite value of at least 1 to 18 digits, to nearest, ties to even.
DecimalIntermediate RoundTo18Digits(Extended count);

// The shown text of an 18-digit intermediate: rounded half up to a whole number of at most
// 15 significant digits, written in full up to 15 digits, else as d.ddddE<exponent>
// with `separator` before the fraction digits and trailing zeros dropped.
std::u16string FormatCount(const DecimalIntermediate& decimal, char16_t separator);

// The text of a count as the result field shows it, with the current DecimalSeparator.
// Outside the counts' domain: "INF" for an infinity and "NAN" for a NaN, without a sign; a
// value below 1 rounded half up to "0" or "1"; a negative one as its magnitude after "-".
std::u16string CountText(Extended count);
