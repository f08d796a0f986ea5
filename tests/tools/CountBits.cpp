// Writes the count of every N from 1 to 1839 as the format holds it, one line each:
// "N sign exponent significand", the significand in 16 hexadecimal digits. Run on the x87
// build, it makes the table that every other build's counts must match bit for bit.
#include "counting/InvolutionCount.h"

#include <cinttypes>
#include <cstdio>

int main()
{
    for (std::int32_t n = 1; n <= 1839; ++n) {
        const Extended count = InvolutionCount(n);
        std::printf("%d %d %d %016" PRIx64 "\n", n, count.Negative() ? 1 : 0, count.Exponent(), count.Significand());
    }
}
