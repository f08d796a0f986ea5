#pragma once

#include "runtime/Wide128.h"

#include <cstdint>

// 5^-q as a 128-bit mantissa with its top bit set: 5^-q ~ mantissa x 2^-shift, never above
// the true value and below it by less than 2^-114 of it, for every q up to MaxPower: enough
// for dividing any finite extended value by 10^q.
struct ReciprocalPowerOfFive {
    wide::U128 mantissa;
    std::int32_t shift;
};

inline constexpr int MaxPowerOfFive = 4960;

const ReciprocalPowerOfFive& ReciprocalOfFiveTo(int q);
