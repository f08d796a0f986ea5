#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <string>

namespace exact {

using boost::multiprecision::cpp_int;

// An 80-bit extended number done in software: 64-bit significand, the same exponent range,
// every operation correctly rounded to nearest even. An oracle independent of the x87 unit.
using SoftExtended = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void, std::int16_t, -16382, 16383>,
    boost::multiprecision::et_off>;

// The exact value of a finite positive long double as the fraction numerator / denominator.
struct Fraction {
    cpp_int numerator;
    cpp_int denominator;
};
Fraction ExactValue(long double value);

// The exact decimal digits of a whole long double.
std::string WholeDigits(long double value);

// The 18-digit decimal of a value >= 1, rounded exactly to nearest with ties to even.
struct Decimal18 {
    cpp_int digits;  // 10^17 <= digits < 10^18
    int exponent;    // value ~ 0.digits x 10^exponent
};
Decimal18 RoundTo18(long double value);

// The text the result field shows, computed from the 18-digit decimal by integer division.
std::u16string ReferenceText(const Decimal18& decimal, char16_t separator);

}  // namespace exact
