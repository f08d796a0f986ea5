#pragma once

#include <compare>
#include <cstdint>
#include <limits>

// The 80-bit double-extended binary format: 64-bit significand with an explicit integer
// bit, 15-bit exponent. On x86-64 with GCC that is long double, computed on the x87 unit.
// Checked by its properties, not by sizeof (which is 16 there).
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381,
              "long double must be the 80-bit double-extended format");

// A value of the 80-bit extended type. Its four operations are rounded once each, and an
// operation that would give an infinity or a NaN from finite operands raises the matching
// error (EOverflow, EZeroDivide, EInvalidOp) instead of going on.
class Extended {
public:
    constexpr Extended() = default;
    constexpr explicit Extended(long double value) : value_(value) {}
    constexpr explicit Extended(std::int32_t value) : value_(value) {}
    constexpr explicit Extended(std::int64_t value) : value_(static_cast<long double>(value)) {}

    constexpr long double Value() const { return value_; }

    friend Extended operator+(Extended a, Extended b) { return Checked(a.value_ + b.value_, a, b, '+'); }
    friend Extended operator-(Extended a, Extended b) { return Checked(a.value_ - b.value_, a, b, '-'); }
    friend Extended operator*(Extended a, Extended b) { return Checked(a.value_ * b.value_, a, b, '*'); }
    friend Extended operator/(Extended a, Extended b) { return Checked(a.value_ / b.value_, a, b, '/'); }

    friend constexpr bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(Extended a, Extended b) { return a.value_ <=> b.value_; }

private:
    // Decides, off the hot path, whether a non-finite result is a fault of the unit
    // (then it throws) or comes from a non-finite operand (then it is the result).
    [[gnu::cold, gnu::noinline]] static Extended Classify(long double result, Extended a, Extended b, char op);

    static Extended Checked(long double result, Extended a, Extended b, char op)
    {
        // One compare per operation, against infinity held as a float (a cheap 4-byte load
        // rather than a 10-byte one): NaN fails it as well as both infinities.
        if (!(__builtin_fabsl(result) < PositiveInfinity)) [[unlikely]]
            return Classify(result, a, b, op);
        return Extended(result);
    }

    static const float PositiveInfinity;

    long double value_ = 0.0L;
};
