#include "counting/PowersOfFive.h"

#include <array>
#include <bit>
#include <memory>

namespace {

// Each entry is the one before divided by 5 and truncated to 128 bits: one unit in the last
// place lost at most per step, under 2^-114 of the value after all of them.
std::unique_ptr<std::array<ReciprocalPowerOfFive, MaxPowerOfFive + 1>> MakeTable()
{
    auto table = std::make_unique<std::array<ReciprocalPowerOfFive, MaxPowerOfFive + 1>>();
    (*table)[0] = {{std::uint64_t{1} << 63, 0}, 127};
    for (int q = 1; q <= MaxPowerOfFive; ++q) {
        const ReciprocalPowerOfFive& previous = (*table)[static_cast<std::size_t>(q - 1)];
        // The 192-bit quotient of mantissa x 2^64 by 5, then its top 128 bits.
        std::uint64_t remainder = 0;
        const std::uint64_t q2 = wide::Divide(0, previous.mantissa.hi, 5, remainder);
        const std::uint64_t q1 = wide::Divide(remainder, previous.mantissa.lo, 5, remainder);
        const std::uint64_t q0 = wide::Divide(remainder, 0, 5, remainder);
        const int leading = std::countl_zero(q2);  // 2 or 3: q2 lies between 2^60 and 2^62
        wide::U128 mantissa{(q2 << leading) | (q1 >> (64 - leading)), (q1 << leading) | (q0 >> (64 - leading))};
        (*table)[static_cast<std::size_t>(q)] = {mantissa, previous.shift + leading};
    }
    return table;
}

}  // namespace

const ReciprocalPowerOfFive& ReciprocalOfFiveTo(int q)
{
    static const auto table = MakeTable();
    return (*table)[static_cast<std::size_t>(q)];
}
