#pragma once

#include "runtime/Wide128.h"

#include <bit>
#include <compare>
#include <cstdint>

// The 80-bit double-extended format computed on integers, for machines whose hardware has no
// such type: a sign, a 64-bit significand with an explicit integer bit, and the format's
// exponent range (normal numbers from 2^-16382, subnormal ones below, at most
// (2 - 2^-63) x 2^16383). Each of +, -, x and / is rounded once, from its exact result, to
// nearest with ties to even. A result too large raises EOverflow, a division by zero
// EZeroDivide and 0 / 0 EInvalidOp, before any value is made: there are no infinities and no
// NaNs. A 32-bit integer converts exactly.
class SoftwareExtended {
public:
    static constexpr std::int32_t MaxExponent = 16383;
    static constexpr std::int32_t MinExponent = -16382;

    constexpr SoftwareExtended() = default;
    constexpr explicit SoftwareExtended(std::int32_t value)
    {
        if (value == 0)
            return;
        const bool negative = value < 0;
        const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                                 : static_cast<std::uint64_t>(value);
        const int shift = std::countl_zero(magnitude);
        significand_ = magnitude << shift;
        signAndExponent_ = Pack(negative, 63 - shift);
    }

    // The value (-1)^negative x significand x 2^(exponent - 63): with bit 63 of the significand
    // set for a normal number, clear for a subnormal one (exponent MinExponent), 0 for zero.
    static constexpr SoftwareExtended FromParts(bool negative, std::int32_t exponent, std::uint64_t significand)
    {
        SoftwareExtended value;
        value.signAndExponent_ = Pack(negative, significand == 0 ? MinExponent : exponent);
        value.significand_ = significand;
        return value;
    }

    // The sign in bit 31 and the exponent plus ExponentBias below it, at least 1 for a normal
    // number: the word in which the inline operations work on signs and exponents at once.
    static constexpr std::uint32_t ExponentBias = 16383;
    constexpr std::uint32_t SignAndBiasedExponent() const { return signAndExponent_; }
    static constexpr SoftwareExtended FromSignAndBiasedExponent(std::uint32_t word, std::uint64_t significand)
    {
        SoftwareExtended value;
        value.signAndExponent_ = word;
        value.significand_ = significand;
        return value;
    }

    constexpr bool Negative() const { return (signAndExponent_ >> 31) != 0; }
    constexpr std::int32_t Exponent() const { return static_cast<std::int32_t>(signAndExponent_ & 0x7FFFFFFFu) - Bias; }
    constexpr std::uint64_t Significand() const { return significand_; }

    friend bool operator==(SoftwareExtended a, SoftwareExtended b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(SoftwareExtended a, SoftwareExtended b)
    {
        const bool aZero = a.significand_ == 0, bZero = b.significand_ == 0;
        if (aZero && bZero)
            return std::strong_ordering::equal;
        if (a.Negative() != b.Negative())
            return a.Negative() ? std::strong_ordering::less : std::strong_ordering::greater;
        // Subnormal numbers share the smallest exponent, below every normal significand.
        const std::strong_ordering magnitude = a.Exponent() != b.Exponent() ? a.Exponent() <=> b.Exponent()
                                                                            : a.significand_ <=> b.significand_;
        return a.Negative() ? 0 <=> magnitude : magnitude;
    }

private:
    // The sign in the top bit, the exponent plus Bias (at least 1) below it: one word, so that
    // a value travels in two registers with nothing to unpack but a mask.
    static constexpr std::int32_t Bias = ExponentBias;
    static constexpr std::uint32_t Pack(bool negative, std::int32_t exponent)
    {
        return (negative ? 0x80000000u : 0u) | static_cast<std::uint32_t>(exponent + Bias);
    }

    std::uint64_t significand_ = 0;
    std::uint32_t signAndExponent_ = Pack(false, MinExponent);
};


// Every case of each operation, out of line; the operators below take the common ones, two
// normal operands and a normal result, inline.
namespace software_extended {

// Marked cold so that the compiler keeps the inline cases' values in registers and their
// code in line, not what a call out needs.
[[gnu::cold]] SoftwareExtended Add(SoftwareExtended a, SoftwareExtended b, bool bNegative);
[[gnu::cold]] SoftwareExtended Multiply(SoftwareExtended a, SoftwareExtended b);
[[gnu::cold]] SoftwareExtended Divide(SoftwareExtended a, SoftwareExtended b);

inline constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// significand:rest with the sign and biased exponent of `word` (as SignAndBiasedExponent), rest
// the bits below the significand's last, rounded to nearest even; nothing when the rounding
// carries out of the significand (left to the general case) or the result leaves the normal
// range, as a word whose exponent field went below 1 or above 2 x bias shows.
inline bool RoundNormal(std::uint32_t word, std::uint64_t significand, std::uint64_t rest, SoftwareExtended& result)
{
    if ((rest & IntegerBit) != 0 && ((rest << 1) != 0 || (significand & 1) != 0))
        ++significand;
    if (significand == 0 || (word & 0x7FFFFFFFu) - 1 >= 2 * SoftwareExtended::ExponentBias)
        return false;
    result = SoftwareExtended::FromSignAndBiasedExponent(word, significand);
    return true;
}

// a + b, b of sign bNegative, for a of the larger or equal exponent, both normal: sums whose
// exponents are at most 63 apart and differences whose exponents are 2 to 63 apart, where
// all of b's bits fit below a's in 128 bits and at most one bit is lost at the top.
inline bool AddNear(SoftwareExtended a, SoftwareExtended b, bool bNegative, SoftwareExtended& result)
{
    std::uint32_t word = a.SignAndBiasedExponent();  // the result's sign is a's
    const std::uint32_t apart = (word & 0x7FFFFFFFu) - (b.SignAndBiasedExponent() & 0x7FFFFFFFu);
    const bool subtract = a.Negative() != bNegative;
    if (apart > 63 || (subtract && apart < 2))
        return false;
    const std::uint64_t high = b.Significand() >> apart;
    const std::uint64_t low = apart == 0 ? 0 : b.Significand() << (64 - apart);
    if (!subtract) {
        const std::uint64_t sum = a.Significand() + high;
        if (sum < high)  // carried into a 65th bit
            return RoundNormal(word + 1, (sum >> 1) | IntegerBit, (sum << 63) | (low >> 1) | (low & 1), result);
        return RoundNormal(word, sum, low, result);
    }
    std::uint64_t difference = a.Significand() - high - (low != 0 ? 1 : 0);
    std::uint64_t rest = std::uint64_t{0} - low;
    if ((difference & IntegerBit) == 0) {  // one bit lost at the top: at most one, as b < a/2
        difference = (difference << 1) | (rest >> 63);
        rest <<= 1;
        --word;
    }
    return RoundNormal(word, difference, rest, result);
}

inline bool BothNormal(SoftwareExtended a, SoftwareExtended b)
{
    return (a.Significand() & b.Significand() & IntegerBit) != 0;
}

}  // namespace software_extended

inline SoftwareExtended operator+(SoftwareExtended a, SoftwareExtended b)
{
    SoftwareExtended result;
    if (software_extended::BothNormal(a, b) &&
        (a.Exponent() >= b.Exponent() ? software_extended::AddNear(a, b, b.Negative(), result)
                                      : software_extended::AddNear(b, a, a.Negative(), result)))
        return result;
    return software_extended::Add(a, b, b.Negative());
}

inline SoftwareExtended operator-(SoftwareExtended a, SoftwareExtended b)
{
    SoftwareExtended result;
    if (software_extended::BothNormal(a, b) &&
        (a.Exponent() >= b.Exponent()
             ? software_extended::AddNear(a, b, !b.Negative(), result)
             : software_extended::AddNear(SoftwareExtended::FromParts(!b.Negative(), b.Exponent(), b.Significand()), a,
                                          a.Negative(), result)))
        return result;
    return software_extended::Add(a, b, !b.Negative());
}

inline SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b)
{
    if (software_extended::BothNormal(a, b)) {
        const wide::U128 product = wide::Multiply(a.Significand(), b.Significand());
        // The product's top bit is bit 127 or 126: moved up by one in the second case.
        const std::uint64_t top = product.hi >> 63;
        const std::uint64_t significand = top != 0 ? product.hi : (product.hi << 1) | (product.lo >> 63);
        const std::uint64_t rest = top != 0 ? product.lo : product.lo << 1;
        // Signs and exponents in one addition: the sign bits add to their exclusive or in bit
        // 31, the biased exponents to ea + eb + 2 x bias, which stays below it.
        const std::uint32_t word = a.SignAndBiasedExponent() + b.SignAndBiasedExponent() -
                                   SoftwareExtended::ExponentBias + static_cast<std::uint32_t>(top);
        SoftwareExtended result;
        if (software_extended::RoundNormal(word, significand, rest, result))
            return result;
    }
    return software_extended::Multiply(a, b);
}

inline SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b)
{
    // By a power of two only the exponent changes.
    if (b.Significand() == software_extended::IntegerBit && (a.Significand() & software_extended::IntegerBit) != 0) {
        // Signs and exponents in one subtraction, as in the product.
        const std::uint32_t word =
            a.SignAndBiasedExponent() - b.SignAndBiasedExponent() + SoftwareExtended::ExponentBias;
        if ((word & 0x7FFFFFFFu) - 1 < 2 * SoftwareExtended::ExponentBias)
            return SoftwareExtended::FromSignAndBiasedExponent(word, a.Significand());
    }
    return software_extended::Divide(a, b);
}
