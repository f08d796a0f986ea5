#include "counting/InvolutionCount.h"
#include "support/ExtendedValues.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {

// Every count from N = 1 to 1839, bit for bit as the x87 unit computes it (the table is made
// by count_bits on the x87 build): on the x87 build the table cannot drift from the unit, and
// on every other build the extended type computed on integers must give the same bits.
TEST(InvolutionCount, GivesTheBitsOfTheTableForEveryN)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::fopen(COUNT_TABLE, "r"), &std::fclose);
    ASSERT_NE(table, nullptr) << COUNT_TABLE;
    int rows = 0, n = 0, negative = 0, exponent = 0;
    std::uint64_t significand = 0;
    while (std::fscanf(table.get(), "%d %d %d %" SCNx64, &n, &negative, &exponent, &significand) == 4) {
        ASSERT_EQ(n, rows + 1) << "the table lists every N in order";
        ++rows;
        const Extended count = InvolutionCount(n);
        ASSERT_TRUE(SameBits(count, Extended::FromParts(negative != 0, exponent, significand)))
            << "N = " << n << ": " << count.Exponent() << ' ' << std::hex << count.Significand();
    }
    EXPECT_EQ(rows, 1839);
}

}  // namespace
