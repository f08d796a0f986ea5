#include "runtime/SoftwareExtended.h"

#include "runtime/Exceptions.h"

#include <bit>
#include <utility>

namespace {

using wide::U128;

using software_extended::IntegerBit;

// Shifts x right by `count` bits, or-ing every bit shifted out into `sticky`.
void ShiftRight(U128& x, std::int32_t count, bool& sticky)
{
    if (count <= 0)
        return;
    if (count >= 128) {
        sticky = sticky || x.hi != 0 || x.lo != 0;
        x = {};
    } else if (count >= 64) {
        const int inner = count - 64;
        sticky = sticky || x.lo != 0 || (inner > 0 && (x.hi << (64 - inner)) != 0);
        x.lo = x.hi >> inner;
        x.hi = 0;
    } else {
        sticky = sticky || (x.lo << (64 - count)) != 0;
        x.lo = (x.lo >> count) | (x.hi << (64 - count));
        x.hi >>= count;
    }
}

// The value (-1)^negative x (x + a positive amount below one unit of x's last bit when
// `sticky`) x 2^(exponent - 127), rounded to the format: the one rounding of each operation.
SoftwareExtended Round(bool negative, U128 x, std::int32_t exponent, bool sticky)
{
    if (x.hi == 0 && x.lo == 0)
        return SoftwareExtended::FromParts(negative, SoftwareExtended::MinExponent, 0);
    const int leading = x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo);
    if (leading >= 64) {
        x = {x.lo, 0};
        exponent -= 64;
    }
    if (const int shift = leading % 64; shift != 0) {
        x = {(x.hi << shift) | (x.lo >> (64 - shift)), x.lo << shift};
        exponent -= shift;
    }
    // Below the normal range fewer bits are kept: the result is subnormal (or zero).
    if (exponent < SoftwareExtended::MinExponent) {
        ShiftRight(x, SoftwareExtended::MinExponent - exponent, sticky);
        exponent = SoftwareExtended::MinExponent;
    }
    std::uint64_t significand = x.hi;
    const bool half = (x.lo & IntegerBit) != 0;
    const bool beyondHalf = (x.lo << 1) != 0 || sticky;
    if (half && (beyondHalf || (significand & 1) != 0)) {
        if (++significand == 0) {  // carried out of the significand
            significand = IntegerBit;
            ++exponent;
        }
    }
    if (exponent > SoftwareExtended::MaxExponent)
        throw EOverflow();
    return SoftwareExtended::FromParts(negative, exponent, significand);
}

bool IsZero(SoftwareExtended a)
{
    return a.Significand() == 0;
}

// |a| >= |b|: subnormal numbers all share the smallest exponent, below every normal significand.
bool MagnitudeAtLeast(SoftwareExtended a, SoftwareExtended b)
{
    return a.Exponent() != b.Exponent() ? a.Exponent() > b.Exponent() : a.Significand() >= b.Significand();
}

// The significand with its integer bit set and the exponent that goes with it.
std::pair<std::uint64_t, std::int32_t> Normalised(SoftwareExtended a)
{
    const int shift = std::countl_zero(a.Significand());
    return {a.Significand() << shift, a.Exponent() - shift};
}

SoftwareExtended AddSigned(SoftwareExtended a, SoftwareExtended b, bool bNegative)
{
    const bool aNegative = a.Negative();
    bool resultNegative = aNegative;
    if (!MagnitudeAtLeast(a, b)) {
        std::swap(a, b);
        resultNegative = bNegative;
        bNegative = aNegative;
    }
    const bool subtract = resultNegative != bNegative;
    if (IsZero(b)) {
        if (IsZero(a))  // -0 + -0 is -0, every other sum of zeros +0
            return SoftwareExtended::FromParts(subtract ? false : resultNegative, SoftwareExtended::MinExponent, 0);
        return SoftwareExtended::FromParts(resultNegative, a.Exponent(), a.Significand());
    }
    // Both significands one bit down in a 128-bit window, so that a sum cannot carry out of it.
    U128 x{a.Significand() >> 1, a.Significand() << 63};
    U128 y{b.Significand() >> 1, b.Significand() << 63};
    bool sticky = false;
    ShiftRight(y, a.Exponent() - b.Exponent(), sticky);
    U128 r;
    if (!subtract) {
        r.lo = x.lo + y.lo;
        r.hi = x.hi + y.hi + (r.lo < x.lo ? 1 : 0);
    } else {
        // What was shifted out makes y a little larger than its bits: borrow one unit and keep
        // the rest as sticky.
        const std::uint64_t borrowUnit = sticky ? 1 : 0;
        r.lo = x.lo - y.lo - borrowUnit;
        r.hi = x.hi - y.hi - ((x.lo < y.lo || (x.lo == y.lo && borrowUnit != 0)) ? 1 : 0);
        if (r.hi == 0 && r.lo == 0 && !sticky)
            return SoftwareExtended::FromParts(false, SoftwareExtended::MinExponent, 0);  // x - x is +0
    }
    return Round(resultNegative, r, a.Exponent() + 1, sticky);
}

}  // namespace

namespace software_extended {

SoftwareExtended Add(SoftwareExtended a, SoftwareExtended b, bool bNegative)
{
    return AddSigned(a, b, bNegative);
}

SoftwareExtended Multiply(SoftwareExtended a, SoftwareExtended b)
{
    const bool negative = a.Negative() != b.Negative();
    if (IsZero(a) || IsZero(b))
        return SoftwareExtended::FromParts(negative, SoftwareExtended::MinExponent, 0);
    // a.s x 2^(ea - 63) x b.s x 2^(eb - 63): bit 127 of the product weighs 2^(ea + eb + 1).
    return Round(negative, wide::Multiply(a.Significand(), b.Significand()), a.Exponent() + b.Exponent() + 1, false);
}

SoftwareExtended Divide(SoftwareExtended a, SoftwareExtended b)
{
    if (IsZero(b) && IsZero(a))
        throw EInvalidOp();
    if (IsZero(b))
        throw EZeroDivide();
    const bool negative = a.Negative() != b.Negative();
    if (IsZero(a))
        return SoftwareExtended::FromParts(negative, SoftwareExtended::MinExponent, 0);
    const auto [dividend, ea] = Normalised(a);
    const auto [divisor, eb] = Normalised(b);
    if (divisor == IntegerBit)  // a power of two: only the exponent changes, unless subnormal
        return Round(negative, U128{dividend, 0}, ea - eb, false);
    // The quotient of the two significands, 1/2 < q < 2, to 129 bits and a sticky remainder.
    const std::uint64_t whole = dividend >= divisor ? 1 : 0;
    std::uint64_t remainder = dividend - (whole != 0 ? divisor : 0);
    const std::uint64_t first = wide::Divide(remainder, 0, divisor, remainder);
    const std::uint64_t second = wide::Divide(remainder, 0, divisor, remainder);
    bool sticky = remainder != 0;
    if (whole != 0) {
        sticky = sticky || (second & 1) != 0;
        return Round(negative, U128{IntegerBit | (first >> 1), (first << 63) | (second >> 1)}, ea - eb, sticky);
    }
    return Round(negative, U128{first, second}, ea - eb - 1, sticky);
}

}  // namespace software_extended
