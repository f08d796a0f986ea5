#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>

// The 80-bit double-extended binary format: 64-bit significand with an explicit integer
// bit, 15-bit exponent. On x86-64 with GCC that is long double, computed on the x87 unit.
// Checked by its properties, not by sizeof (which is 16 there).
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381,
              "long double must be the 80-bit double-extended format");

// A value of the 80-bit extended type. Each of its four operations is one x87 instruction,
// rounded once; run inside Trapped (FaultTrap.h), an operation whose result would be an
// infinity or a NaN from finite operands raises EOverflow, EZeroDivide or EInvalidOp.
class Extended {
public:
    constexpr Extended() = default;
    constexpr explicit Extended(long double value) : value_(value) {}
    constexpr explicit Extended(std::int32_t value) : value_(value) {}

    constexpr long double Value() const { return value_; }

    // The value as the format holds it: (-1)^negative x significand x 2^(exponent - 63), the
    // significand's bit 63 set for normal numbers, clear for subnormal ones.
    bool Negative() const { return (SignAndExponent() & 0x8000u) != 0; }
    std::int32_t Exponent() const
    {
        const std::int32_t biased = SignAndExponent() & 0x7FFF;
        return biased == 0 ? -16382 : biased - 16383;
    }
    std::uint64_t Significand() const
    {
        std::uint64_t significand = 0;
        std::memcpy(&significand, &value_, sizeof significand);  // bytes 0-7, little-endian
        return significand;
    }

    friend Extended operator+(Extended a, Extended b) { return Extended(a.value_ + b.value_); }
    friend Extended operator-(Extended a, Extended b) { return Extended(a.value_ - b.value_); }
    friend Extended operator*(Extended a, Extended b) { return Extended(a.value_ * b.value_); }
    friend Extended operator/(Extended a, Extended b) { return Extended(a.value_ / b.value_); }

    friend constexpr bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(Extended a, Extended b) { return a.value_ <=> b.value_; }

private:
    std::uint16_t SignAndExponent() const
    {
        std::uint16_t bits = 0;
        std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&value_) + 8, sizeof bits);
        return bits;
    }

    long double value_ = 0.0L;
};
