/*
 * Checks the extended-precision count against three references: digits written out in tables, an
 * exact integer recurrence, and a software floating-point oracle that repeats the same roundings.
 * The recurrence shows up to which N the count is still exact. Above that only the oracle can
 * predict the bits, so it is compared for each N up to 1839. The last test checks the oracle
 * itself, by the pass in which it overflows. Tests that go through long double skip where that
 * type cannot hold the extended format.
 */
#include "counting/InvolutionCount.h"
#include "runtime/Exceptions.h"
#include "support/CaseName.h"
#include "support/ExactDecimal.h"
#include "support/ExtendedValues.h"

#include <gtest/gtest.h>

#include <utility>
#include <optional>
#include <string>

namespace {

using exact::SoftExtended;


// The same order of operations on the software type. PairProduct(n, i) is
// Binomial(n - 2i, 2) x PairProduct(n, i - 1) and Factorial(i + 1) is Factorial(i) x (i + 1)
// with the same roundings, so one pass can build on the last: an O(N) oracle.
// Gives nothing when a product of pairs overflows; `overflowPass` then holds the pass.
std::optional<SoftExtended> ReferenceCount(std::int32_t n, std::int64_t* overflowPass = nullptr)
{
    if (n == 1)
        return SoftExtended(1);
    SoftExtended product = 1, factorial = 1, sum = 0;
    // The last pass has m = 2 for even n and m = 3 for odd n. For n = 4 the passes add 6 / 1 and 6
    // / 2, giving 9, and the final + 1 makes 10.
    for (std::int64_t i = 0; i <= n / 2 - 1; ++i) {
        const std::int64_t m = n - 2 * i;
        // m(m - 1) stays below 2^62 for any 32-bit n, so it fits a 64-bit significand and the
        // halving is exact. The general formula would give the same 1 and 3 for the two short
        // cases.
        const SoftExtended pair = m == 2 ? SoftExtended(1) : m == 3 ? SoftExtended(3)
                                                                    : (SoftExtended(m) * SoftExtended(m - 1)) / 2;
        product = pair * product;
        // Leaving here keeps infinity out of the sum, and for n = 2147483647 it also avoids about
        // a billion further passes.
        if (boost::multiprecision::isinf(product)) {
            if (overflowPass != nullptr)
                *overflowPass = i;
            return std::nullopt;
        }
        if (i > 0)
            factorial = factorial * SoftExtended(i + 1);
        // Each addition may round, so the terms must go in from i = 0 upward, with the 1 for the
        // identity last, to reproduce the bits.
        sum = (product / factorial) + sum;
    }
    return sum + 1;
}

// The exact number of involutions: a(n) = a(n - 1) + (n - 1) a(n - 2).
std::string ExactInvolutions(int n)
{
    // These start as a(0) and a(1), so n = 1 returns 1 without a pass; k = 2, 3, 4 then give 2, 4,
    // 10.
    exact::cpp_int previous = 1, current = 1;
    for (int k = 2; k <= n; ++k) {
        exact::cpp_int next = current + (k - 1) * previous;
        previous = current;
        current = next;
    }
    return current.str();
}

struct CountCase {
    // The expected value is text because the larger counts do not fit a 64-bit integer.
    std::int32_t n;
    const char* digits;
    const char* why;
};

class KnownCounts : public testing::TestWithParam<CountCase> {
protected:
    void SetUp() override { SKIP_UNLESS_LONG_DOUBLE_HOLDS_EXTENDED(); }
};

TEST_P(KnownCounts, GivesTheWholeNumber)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(exact::WholeDigits(ToLongDouble(InvolutionCount(c.n))), c.digits) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, KnownCounts, testing::Values(
    CountCase{1, "1", "identity only, no sum"},
    CountCase{2, "2", ""},
    CountCase{3, "4", ""},
    CountCase{4, "10", "worked example"},
    CountCase{10, "9496", ""},
    CountCase{20, "23758664096", ""},
    CountCase{26, "532985208200576", "largest count below 10^15"},
    CountCase{27, "3020676745975552", "first count of 10^15 or more"},
    CountCase{35, "5635330985337965904896", "exact although above 2^64"},
    CountCase{36, "36494410645223834691584", "rounded: exact ends in 692096"},
    CountCase{37, "239366326117390607286272", "rounded; another order of factors differs here"},
    CountCase{40, "72682301192087742718148608", "rounded"}),
    [](const testing::TestParamInfo<CountCase>& row) { return "N" + std::to_string(row.param.n); });

struct RoutineCase {
    const char* what;
    // A row holds a call, not its result, so the routine runs inside the test body, after the skip
    // check.
    Extended (*routine)();
    long double expected;
};

class Routines : public testing::TestWithParam<RoutineCase> {
protected:
    void SetUp() override { SKIP_UNLESS_LONG_DOUBLE_HOLDS_EXTENDED(); }
};

TEST_P(Routines, GiveTheirValue)
{
    EXPECT_EQ(ToLongDouble(GetParam().routine()), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Table, Routines, testing::Values(
    RoutineCase{"InvolutionSum(1): the general branch alone would make N = 1 give 2", [] { return InvolutionSum(1); }, 1},
    RoutineCase{"Binomial(5, 3): k becomes 2", [] { return Binomial(5, 3); }, 10},
    RoutineCase{"Binomial(4, 4): k becomes 0", [] { return Binomial(4, 4); }, 1},
    RoutineCase{"Binomial(3, 2): k becomes 1, no loop pass", [] { return Binomial(3, 2); }, 3},
    RoutineCase{"Binomial(2, 2)", [] { return Binomial(2, 2); }, 1},
    RoutineCase{"Binomial(2147483647, 2): m(m - 1) stays exact", [] { return Binomial(2147483647, 2); }, 2305843005992468481.0L},
    RoutineCase{"PairProduct(5, 0) = C(5, 2)", [] { return PairProduct(5, 0); }, 10},
    RoutineCase{"PairProduct(5, 1) = C(5, 2) C(3, 2)", [] { return PairProduct(5, 1); }, 30},
    RoutineCase{"Factorial below 2 is 1", [] { return Factorial(-5); }, 1},
    RoutineCase{"Factorial(25) exact", [] { return Factorial(25); }, 15511210043330985984000000.0L}),
    [](const testing::TestParamInfo<RoutineCase>& row) { return CaseName(row.param.what); });

TEST(InvolutionCount, IsTheExactNumberUpTo35AndRoundedFrom36)
{
    SKIP_UNLESS_LONG_DOUBLE_HOLDS_EXTENDED();
    for (int n = 1; n <= 36; ++n) {
        SCOPED_TRACE(n);
        const std::string exactDigits = ExactInvolutions(n);
        const std::string countDigits = exact::WholeDigits(ToLongDouble(InvolutionCount(n)));
        // N = 35 lies above 2^72, where a 64-bit significand steps by 512, but the count is a
        // multiple of 512 and so is held exactly. At N = 36 the step is 2048 and the exact number
        // falls between two steps.
        if (n <= 35)
            EXPECT_EQ(countDigits, exactDigits);
        else
            EXPECT_NE(countDigits, exactDigits);
    }
}

TEST(InvolutionCount, MatchesTheSoftwareExtendedBitForBitUpTo1839)
{
    SKIP_UNLESS_LONG_DOUBLE_HOLDS_EXTENDED();
    for (std::int32_t n = 1; n <= 1839; ++n) {
        const std::optional<SoftExtended> reference = ReferenceCount(n);
        ASSERT_TRUE(reference.has_value()) << n;
        const Extended count = InvolutionCount(n);
        ASSERT_TRUE(SameBits(count, FromLongDouble(static_cast<long double>(*reference))))
            << "N = " << n << ": " << exact::WholeDigits(ToLongDouble(count)).substr(0, 25);
    }
}

// The oracle overflows in the same pass as the program (CountsByNTest checks the program's).
TEST(InvolutionCount, TheReferenceOverflowsInTheSamePass)
{
    for (const auto& [n, pass] : {std::pair{1840, 917}, std::pair{2147483647, 268}}) {
        // No pass has the number -1, so a reference that never overflowed cannot match by chance.
        std::int64_t referencePass = -1;
        EXPECT_FALSE(ReferenceCount(n, &referencePass).has_value()) << n;
        EXPECT_EQ(referencePass, pass) << n;
    }
}

}  // namespace
