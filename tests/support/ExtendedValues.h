#pragma once

#include "runtime/Extended.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Test values written as long double literals, for machines where long double holds every
// extended value exactly: the x87 format itself, or IEEE binary128 (s390x, riscv64, arm64).
// A plain double (armel, armhf) or the double-double pair (ppc64el) ends near 1.8 x 10^308
// and the plain double at 53 bits, so the tests written in such values skip there, saying so.
inline constexpr bool LongDoubleHoldsExtended =
    std::numeric_limits<long double>::digits >= 64 && std::numeric_limits<long double>::max_exponent >= 16384;

#define SKIP_UNLESS_LONG_DOUBLE_HOLDS_EXTENDED()                                                             \
    do {                                                                                                   \
        if (!LongDoubleHoldsExtended)                                                                      \
            GTEST_SKIP() << "long double here has " << std::numeric_limits<long double>::digits            \
                         << " significant bits and ends at 2^" << std::numeric_limits<long double>::max_exponent \
                         << ": it cannot hold the extended values this test is written in";               \
    } while (false)

// The extended value of a long double that the format holds exactly.
inline Extended FromLongDouble(long double value)
{
    if (value == 0)
        return Extended::FromParts(std::signbit(value), -16382, 0);
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);  // [1/2, 1)
    exponent -= 1;
    const int below = exponent < -16382 ? -16382 - exponent : 0;  // subnormal: fewer bits
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64 - below));
    return Extended::FromParts(std::signbit(value), exponent + below, significand);
}

inline long double ToLongDouble(Extended value)
{
    const long double magnitude = std::ldexp(static_cast<long double>(value.Significand()), value.Exponent() - 63);
    return value.Negative() ? -magnitude : magnitude;
}

// The same value, bit for bit.
inline bool SameBits(Extended a, Extended b)
{
    return a.Negative() == b.Negative() && a.Exponent() == b.Exponent() && a.Significand() == b.Significand();
}
