#include "counting/CountText.h"
#include "counting/InvolutionCount.h"
#include "runtime/Exceptions.h"
#include "support/ExtendedValues.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

// The counts by N and their texts, with no value written in long double: these run on every
// machine, also where long double is a plain double.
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

// From N = 1840 on, the count overflows in the named pass, at that pass's last multiplication,
// after every earlier one stayed in range.
TEST(InvolutionCount, OverflowsInTheNamedPass)
{
    struct Case {
        std::int32_t n;
        std::int32_t pass;
    };
    for (const Case c : {Case{1840, 917}, Case{2147483647, 268}}) {
        SCOPED_TRACE(c.n);
        EXPECT_NO_THROW(PairProduct(c.n, c.pass - 1));
        EXPECT_THROW(PairProduct(c.n, c.pass), EOverflow);
        try {
            InvolutionCount(c.n);
            ADD_FAILURE() << "no overflow";
        } catch (const EOverflow& e) {
            EXPECT_EQ(e.Message(), u"Floating point overflow");
        }
    }
    EXPECT_NO_THROW(InvolutionCount(1839));
}

struct CountTextCase {
    std::int32_t n;
    const char* text;
    const char* why;
};

class CountTextOfCounts : public testing::TestWithParam<CountTextCase> {};

TEST_P(CountTextOfCounts, ShowsTheCount)
{
    const std::u16string text = CountText(InvolutionCount(GetParam().n));
    EXPECT_EQ(std::string(text.begin(), text.end()), GetParam().text) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Table, CountTextOfCounts, testing::Values(
    CountTextCase{10, "9496", ""},
    CountTextCase{26, "532985208200576", "largest fixed"},
    CountTextCase{27, "3.02067674597555E15", "smallest exponent form"},
    CountTextCase{1695, "1.90883413043406E2386", "18-digit intermediate rounds up; exact rounding ends in 405"},
    CountTextCase{1792, "9.80456970193845E2543", "the same; exact rounding ends in 844"},
    CountTextCase{1839, "6.56220314366553E2620", "largest count"}),
    [](const testing::TestParamInfo<CountTextCase>& row) { return "N" + std::to_string(row.param.n); });

}  // namespace
