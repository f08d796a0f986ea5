#pragma once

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
    explicit SoftwareExtended(std::int32_t value);

    // The value (-1)^negative x significand x 2^(exponent - 63): with bit 63 of the significand
    // set for a normal number, clear for a subnormal one (exponent MinExponent), 0 for zero.
    static constexpr SoftwareExtended FromParts(bool negative, std::int32_t exponent, std::uint64_t significand)
    {
        SoftwareExtended value;
        value.negative_ = negative;
        value.exponent_ = significand == 0 ? MinExponent : exponent;
        value.significand_ = significand;
        return value;
    }

    constexpr bool Negative() const { return negative_; }
    constexpr std::int32_t Exponent() const { return exponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }

    friend SoftwareExtended operator+(SoftwareExtended a, SoftwareExtended b);
    friend SoftwareExtended operator-(SoftwareExtended a, SoftwareExtended b);
    friend SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b);
    friend SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b);

    friend bool operator==(SoftwareExtended a, SoftwareExtended b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(SoftwareExtended a, SoftwareExtended b);

private:
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = MinExponent;
    bool negative_ = false;
};

// Wide integer steps of the arithmetic, on 32-bit halves where the compiler has no 128-bit
// type; exposed so that both ways can be checked against each other.
namespace wide {

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

// The full product of two 64-bit numbers.
U128 Multiply(std::uint64_t a, std::uint64_t b);
U128 MultiplyPortable(std::uint64_t a, std::uint64_t b);

// (hi x 2^64 + lo) / divisor and its remainder, for hi < divisor.
std::uint64_t Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder);
std::uint64_t DividePortable(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder);

}  // namespace wide
