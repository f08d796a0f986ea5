#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>

// The 80-bit double-extended binary format as the x87 unit computes it: long double on x86
// with GCC. Checked by its properties, not by sizeof (which is 16 on x86-64).
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381,
              "long double must be the 80-bit double-extended format");

// A value of the 80-bit extended type. Each of its four operations is one x87 instruction,
// rounded once; run inside Trapped (FaultTrap.h), an operation whose result would be an
// infinity or a NaN from finite operands raises EOverflow, EZeroDivide or EInvalidOp.
class X87Extended {
public:
    constexpr X87Extended() = default;
    constexpr explicit X87Extended(long double value) : value_(value) {}
    constexpr explicit X87Extended(std::int32_t value) : value_(value) {}

    static X87Extended FromParts(bool negative, std::int32_t exponent, std::uint64_t significand)
    {
        const int biased = (significand >> 63) == 0 ? 0 : exponent + 16383;
        const auto signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
        X87Extended value;
        std::memcpy(&value.value_, &significand, sizeof significand);
        std::memcpy(reinterpret_cast<unsigned char*>(&value.value_) + 8, &signAndExponent, sizeof signAndExponent);
        return value;
    }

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

    friend X87Extended operator+(X87Extended a, X87Extended b) { return X87Extended(a.value_ + b.value_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return X87Extended(a.value_ - b.value_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return X87Extended(a.value_ * b.value_); }
    friend X87Extended operator/(X87Extended a, X87Extended b) { return X87Extended(a.value_ / b.value_); }

    friend constexpr bool operator==(X87Extended a, X87Extended b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(X87Extended a, X87Extended b) { return a.value_ <=> b.value_; }

private:
    std::uint16_t SignAndExponent() const
    {
        std::uint16_t bits = 0;
        std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&value_) + 8, sizeof bits);
        return bits;
    }

    long double value_ = 0.0L;
};
