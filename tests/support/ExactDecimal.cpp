#include "support/ExactDecimal.h"

#include <cmath>

namespace exact {

namespace {

cpp_int PowerOfTen(int n)
{
    return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(n));
}

// a / b rounded to nearest; ties go up when `tiesUp`, else to even.
cpp_int RoundedQuotient(const cpp_int& a, const cpp_int& b, bool tiesUp)
{
    cpp_int quotient = a / b;
    const cpp_int twice = 2 * (a % b);
    if (twice > b || (twice == b && (tiesUp || (quotient & 1) != 0)))
        ++quotient;
    return quotient;
}

}  // namespace

Fraction ExactValue(long double value)
{
    int binaryExponent = 0;
    const long double fraction = std::frexp(value, &binaryExponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int shift = binaryExponent - 64;
    // The power of two is made on its own and multiplied in: an in-place shift of a one-limb
    // value has newer compilers see its copy of limbs run past the inline storage.
    const auto magnitude = static_cast<unsigned>(shift >= 0 ? shift : -shift);
    const cpp_int power = boost::multiprecision::pow(cpp_int(2), magnitude);
    if (shift >= 0)
        return {cpp_int(significand) * power, cpp_int(1)};
    return {cpp_int(significand), power};
}

std::string WholeDigits(long double value)
{
    const Fraction f = ExactValue(value);
    return cpp_int(f.numerator / f.denominator).str();
}

Decimal18 RoundTo18(long double value)
{
    const Fraction f = ExactValue(value);
    // Guess the number of integer digits, then settle it exactly: 10^(E-1) <= value < 10^E.
    int exponent = static_cast<int>(std::floor(std::log10(value))) + 1;
    while (f.numerator < f.denominator * PowerOfTen(exponent - 1))
        --exponent;
    while (f.numerator >= f.denominator * PowerOfTen(exponent))
        ++exponent;
    const int scale = 18 - exponent;
    cpp_int digits = scale >= 0 ? RoundedQuotient(f.numerator * PowerOfTen(scale), f.denominator, false)
                                : RoundedQuotient(f.numerator, f.denominator * PowerOfTen(-scale), false);
    if (digits == PowerOfTen(18)) {
        digits = PowerOfTen(17);
        ++exponent;
    }
    return {digits, exponent};
}

std::u16string ReferenceText(const Decimal18& decimal, char16_t separator)
{
    int exponent = decimal.exponent;
    if (exponent <= 15) {
        const cpp_int whole = RoundedQuotient(decimal.digits, PowerOfTen(18 - exponent), true);
        if (whole < PowerOfTen(15)) {
            const std::string text = whole.str();
            return std::u16string(text.begin(), text.end());
        }
        exponent = 16;  // rounded up to 10^15
    }
    cpp_int mantissa = exponent == decimal.exponent ? RoundedQuotient(decimal.digits, cpp_int(1000), true)
                                                    : PowerOfTen(14);
    if (mantissa == PowerOfTen(15)) {
        mantissa = PowerOfTen(14);
        ++exponent;
    }
    std::string digits = mantissa.str();
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::u16string text(1, static_cast<char16_t>(digits[0]));
    if (digits.size() > 1) {
        text += separator;
        text.append(digits.begin() + 1, digits.end());
    }
    const std::string power = "E" + std::to_string(exponent - 1);
    text.append(power.begin(), power.end());
    return text;
}

}  // namespace exact
