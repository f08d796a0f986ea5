#include "runtime/Exceptions.h"
#include "runtime/SoftwareExtended.h"
#include "support/ExactDecimal.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr bool LongDoubleIsX87Extended = std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384;

using Operation = SoftwareExtended (*)(SoftwareExtended, SoftwareExtended);

struct NamedOperation {
    char symbol;
    Operation operation;
};

const NamedOperation Operations[] = {
    {'+', [](SoftwareExtended a, SoftwareExtended b) { return a + b; }},
    {'-', [](SoftwareExtended a, SoftwareExtended b) { return a - b; }},
    {'*', [](SoftwareExtended a, SoftwareExtended b) { return a * b; }},
    {'/', [](SoftwareExtended a, SoftwareExtended b) { return a / b; }},
};

std::string Describe(SoftwareExtended x)
{
    return std::string(x.Negative() ? "-" : "+") + std::to_string(x.Significand()) + "p" + std::to_string(x.Exponent());
}

// The outcome of an operation: its parts, or the class of the error it raised.
std::string Outcome(Operation operation, SoftwareExtended a, SoftwareExtended b)
{
    try {
        return Describe(operation(a, b));
    } catch (const Exception& e) {
        return e.ClassName();
    }
}

// Operands of every kind the format has: significands with ties and long runs of ones, and
// exponents close together (cancellation), far apart, at the top (overflow) and at the bottom
// (subnormal results).
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    SoftwareExtended Next(std::int32_t nearExponent)
    {
        std::uint64_t significand = random_() | (std::uint64_t{1} << 63);
        switch (random_() % 4) {
        case 0: significand &= ~((std::uint64_t{1} << (random_() % 63)) - 1); break;  // trailing zeros
        case 1: significand |= (std::uint64_t{1} << (random_() % 63)) - 1; break;     // trailing ones
        default: break;
        }
        const std::int32_t spread = std::int32_t(random_() % 4 == 0 ? 200 : 3);
        std::int32_t exponent = nearExponent + std::int32_t(random_() % std::uint64_t(2 * spread + 1)) - spread;
        exponent = std::clamp(exponent, SoftwareExtended::MinExponent, SoftwareExtended::MaxExponent);
        if (exponent == SoftwareExtended::MinExponent && random_() % 2 == 0)
            significand >>= random_() % 64;  // subnormal
        return SoftwareExtended::FromParts(random_() % 2 == 0, exponent, significand);
    }

    std::int32_t Exponent()
    {
        switch (random_() % 4) {
        case 0: return SoftwareExtended::MaxExponent - std::int32_t(random_() % 8);
        case 1: return SoftwareExtended::MinExponent + std::int32_t(random_() % 70);
        default: return std::int32_t(random_() % 200) - 100;
        }
    }

private:
    std::mt19937_64 random_;
};

// The x87 unit, where it computes long double, in its default mode: round to nearest, 64 bits.
class AgainstTheX87Unit : public testing::Test {
protected:
    void SetUp() override
    {
        if (!LongDoubleIsX87Extended)
            GTEST_SKIP() << "long double is not the 80-bit format on this machine";
    }

    // The comparisons overflow and underflow on purpose: no flag of theirs stays behind.
    void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }

    static long double ToLongDouble(SoftwareExtended x)
    {
        const long double magnitude = std::ldexp(static_cast<long double>(x.Significand()), x.Exponent() - 63);
        return x.Negative() ? -magnitude : magnitude;
    }

    static std::string Expected(char symbol, SoftwareExtended a, SoftwareExtended b)
    {
        const long double x = ToLongDouble(a), y = ToLongDouble(b);
        if (symbol == '/' && y == 0)
            return x == 0 ? "EInvalidOp" : "EZeroDivide";
        volatile long double r = 0;
        switch (symbol) {
        case '+': r = x + y; break;
        case '-': r = x - y; break;
        case '*': r = x * y; break;
        default: r = x / y; break;
        }
        const long double result = r;
        if (std::isinf(result))
            return "EOverflow";
        int exponent = 0;
        const long double fraction = std::frexp(std::fabs(result), &exponent);  // [1/2, 1)
        std::uint64_t significand = 0;
        if (result != 0) {
            exponent -= 1;
            // Subnormal results keep the smallest exponent with fewer bits.
            const int shiftBack = exponent < SoftwareExtended::MinExponent ? SoftwareExtended::MinExponent - exponent : 0;
            significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64 - shiftBack));
            exponent += shiftBack;
        } else {
            exponent = SoftwareExtended::MinExponent;
        }
        return Describe(SoftwareExtended::FromParts(std::signbit(result), exponent, significand));
    }
};

TEST_F(AgainstTheX87Unit, EveryOperationGivesTheSameBits)
{
    Operands operands(20261216);
    for (int i = 0; i < 400000; ++i) {
        const std::int32_t near = operands.Exponent();
        const SoftwareExtended a = operands.Next(near);
        const SoftwareExtended b = operands.Next(i % 3 == 0 ? operands.Exponent() : near);
        for (const NamedOperation& op : Operations) {
            const std::string expected = Expected(op.symbol, a, b);
            const std::string actual = Outcome(op.operation, a, b);
            if (actual != expected) {
                ADD_FAILURE() << Describe(a) << ' ' << op.symbol << ' ' << Describe(b) << ": " << actual
                              << ", the unit gives " << expected;
                return;
            }
        }
    }
}

// Boost's binary floating point with the same precision and exponent range: an oracle that
// runs on every machine, for results in the normal range. Its sums and differences lose the
// bits shifted out past the wider operand, and so round some of them down when the exponents
// are 64 or more apart; those are left to the x87 comparison.
TEST(SoftwareExtended, AgreesWithAnIndependentSoftwareTypeInTheNormalRange)
{
    using exact::SoftExtended;
    auto toBoost = [](SoftwareExtended x) {
        const SoftExtended magnitude = ldexp(SoftExtended(x.Significand()), x.Exponent() - 63);
        return x.Negative() ? SoftExtended(-magnitude) : magnitude;
    };
    Operands operands(42);
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t near = std::int32_t(i % 200) - 100;
        const SoftwareExtended a = operands.Next(near), b = operands.Next(near);
        const SoftExtended x = toBoost(a), y = toBoost(b);
        const SoftExtended expected[] = {x + y, x - y, x * y, x / y};
        const bool farApart = std::abs(a.Exponent() - b.Exponent()) >= 64;
        for (int k = farApart ? 2 : 0; k < 4; ++k) {
            const SoftwareExtended r = Operations[k].operation(a, b);
            if (toBoost(r) != expected[k]) {
                ADD_FAILURE() << Describe(a) << ' ' << Operations[k].symbol << ' ' << Describe(b) << ": " << Describe(r);
                return;
            }
        }
    }
}

TEST(SoftwareExtended, RaisesItsFaultsInsteadOfInfinities)
{
    const SoftwareExtended max = SoftwareExtended::FromParts(false, SoftwareExtended::MaxExponent, ~std::uint64_t{0});
    const SoftwareExtended one(1), two(2), zero(0), half = SoftwareExtended::FromParts(false, -1, std::uint64_t{1} << 63);
    struct Case {
        const char* what;
        char symbol;
        SoftwareExtended a, b;
        const char* outcome;
    };
    const Case cases[] = {
        {"largest finite stays", '*', max, one, nullptr},
        {"product too large", '*', max, two, "EOverflow"},
        {"sum too large", '+', max, max, "EOverflow"},
        {"difference too large", '-', SoftwareExtended(0) - max, max, "EOverflow"},
        {"quotient too large", '/', max, half, "EOverflow"},
        {"rounding up past the largest", '+', max, SoftwareExtended::FromParts(false, SoftwareExtended::MaxExponent - 64, std::uint64_t{1} << 63), "EOverflow"},
        {"division by zero", '/', one, zero, "EZeroDivide"},
        {"zero by zero", '/', zero, zero, "EInvalidOp"},
    };
    for (const Case& c : cases) {
        const Operation operation = c.symbol == '+' ? Operations[0].operation : c.symbol == '-' ? Operations[1].operation
                                  : c.symbol == '*' ? Operations[2].operation : Operations[3].operation;
        const std::string outcome = Outcome(operation, c.a, c.b);
        EXPECT_EQ(outcome, c.outcome != nullptr ? c.outcome : Describe(max)) << c.what;
    }
}

TEST(SoftwareExtended, ConvertsEvery32BitIntegerExactly)
{
    for (const std::int32_t n : {0, 1, -1, 2, 3, 1839, 2147483647, -2147483647 - 1}) {
        const SoftwareExtended x(n);
        const std::int64_t magnitude = n < 0 ? -std::int64_t(n) : n;
        EXPECT_EQ(x.Negative(), n < 0) << n;
        if (n != 0)
            EXPECT_EQ(std::int64_t(x.Significand() >> (63 - x.Exponent())), magnitude) << n;
        else
            EXPECT_EQ(x.Significand(), 0u);
    }
    EXPECT_TRUE(SoftwareExtended(3) < SoftwareExtended(4));
    EXPECT_TRUE(SoftwareExtended(-3) < SoftwareExtended(2));
    EXPECT_TRUE(SoftwareExtended(0) == SoftwareExtended(0) - SoftwareExtended(0));
}

}  // namespace
