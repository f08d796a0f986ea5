#include "counting/CountText.h"
#include "counting/InvolutionCount.h"
#include "runtime/FormatSettings.h"
#include "support/CaseName.h"
#include "support/ExactDecimal.h"
#include "support/ExtendedValues.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());  // the texts here are ASCII
}

// Keeps the process-wide separator as each test found it.
class CountTextTest : public testing::Test {
protected:
    void SetUp() override { SKIP_UNLESS_LONG_DOUBLE_HOLDS_EXTENDED(); }
    void TearDown() override { DecimalSeparator = u'.'; }
};

struct TextCase {
    long double count;
    const char* text;
    const char* why;
};

class CountTextTable : public CountTextTest, public testing::WithParamInterface<TextCase> {};

// The extended value of a table row's count, infinities and NaNs with the format's own bits.
Extended Count(long double value)
{
    if (std::isinf(value))
        return Extended::FromParts(std::signbit(value), 16384, std::uint64_t{1} << 63);
    if (std::isnan(value))
        return Extended::FromParts(std::signbit(value), 16384, std::uint64_t{3} << 62);
    return FromLongDouble(value);
}

TEST_P(CountTextTable, WritesTheExactText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(Narrow(CountText(Count(c.count))), c.text) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, CountTextTable, testing::Values(
    TextCase{1, "1", "smallest count"},
    TextCase{2, "2", ""},
    TextCase{10, "10", "nothing added before or after the digits"},
    TextCase{9496, "9496", "no thousands separator"},
    TextCase{9494.5L, "9495", "a tie at the rounding place rounds up, not to even"},
    TextCase{9495.5L, "9496", "fraction rounded away"},
    TextCase{532985208200576.0L, "532985208200576", "largest count in fixed form"},
    TextCase{999999999999999.0L, "999999999999999", "largest whole number in fixed form"},
    TextCase{99999999999999.5L, "100000000000000", "a carry to 15 digits stays in fixed form"},
    TextCase{999999999999999.5L, "1E15", "a carry to 16 digits switches to exponent form"},
    TextCase{1000000000000000.0L, "1E15", "single-digit mantissa, no separator"},
    TextCase{1000000000000001.0L, "1E15", "16th digit below 5 dropped, trailing zeros dropped"},
    TextCase{1000000000000005.0L, "1.00000000000001E15", "16th digit 5 rounds up"},
    TextCase{1234567890123445.0L, "1.23456789012345E15", "half up at the 16th digit"},
    TextCase{3020676745975552.0L, "3.02067674597555E15", "smallest count in exponent form"},
    TextCase{123456789012345678.0L, "1.23456789012346E17", "18 digits"},
    TextCase{1234567890123456789.0L, "1.23456789012346E18", "19 digits"},
    TextCase{999999999999999999.0L, "1E18", "carry out of all nines"},
    TextCase{18446744073709551616.0L, "1.84467440737096E19", "2^64"},
    TextCase{1e100L, "1E100", "3-digit exponent"},
    // Read at run time: beyond a plain double's range, where the whole table skips.
    TextCase{std::strtold("1e4000", nullptr), "1E4000", "4-digit exponent"},
    TextCase{std::numeric_limits<long double>::max(), "1.18973149535723E4932", "longest text"},
    // A tie at the 19th digit rounds the 18th to even; digits 16 to 18 then decide the text.
    TextCase{1000000000000004995.0L, "1.00000000000001E18", "a tie at the 19th digit goes to even, lifting digits 16-18 to 500"},
    TextCase{1000000000000004985.0L, "1E18", "a tie at the 19th digit that stays even keeps digits 16-18 at 498"},
    // Outside the domain: what a count would show if the arithmetic let a fault through.
    TextCase{std::numeric_limits<long double>::infinity(), "INF", "infinity"},
    TextCase{-std::numeric_limits<long double>::infinity(), "INF", "negative infinity without a sign"},
    TextCase{std::numeric_limits<long double>::quiet_NaN(), "NAN", "NaN"},
    TextCase{-std::numeric_limits<long double>::quiet_NaN(), "NAN", "NaN with the sign bit, without a sign"},
    TextCase{0.0L, "0", "zero"},
    TextCase{-0.0L, "0", "negative zero without a sign"},
    TextCase{0.5L, "1", "one half rounds up"},
    TextCase{0.4999L, "0", "below one half rounds down"},
    TextCase{std::numeric_limits<long double>::denorm_min(), "0", "smallest subnormal"},
    TextCase{-9496.0L, "-9496", "a negative value after a minus sign"},
    TextCase{-1e100L, "-1E100", "a negative value in exponent form"}),
    [](const testing::TestParamInfo<TextCase>& row) { return CaseName(*row.param.why ? row.param.why : row.param.text); });

TEST_F(CountTextTest, WritesTheCurrentSeparatorOnlyInTheExponentForm)
{
    DecimalSeparator = u',';
    EXPECT_EQ(CountText(FromLongDouble(1234567890123456789.0L)), u"1,23456789012346E18");
    EXPECT_EQ(CountText(FromLongDouble(9496.0L)), u"9496");
    EXPECT_EQ(CountText(FromLongDouble(1e15L)), u"1E15");
    DecimalSeparator = u'\u066B';  // Arabic decimal separator: any single character
    EXPECT_EQ(CountText(FromLongDouble(1234567890123456789.0L)), u"1\u066B23456789012346E18");
    DecimalSeparator = u'.';
    EXPECT_EQ(CountText(FromLongDouble(1234567890123456789.0L)), u"1.23456789012346E18");
}

TEST_F(CountTextTest, IgnoresTheRoundingMode)
{
    const long double tie = 1000000000000000005.0L;  // 19 digits ending in 5: to even keeps ...000
    std::fesetround(FE_UPWARD);
    const DecimalIntermediate upward = RoundTo18Digits(FromLongDouble(tie));
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(std::string(upward.digits.begin(), upward.digits.end()), "100000000000000000");
    EXPECT_EQ(upward.exponent, 19);
}

// Exact ties at the 19th digit go to even, below 2^64 and above it, where the quotient by a
// power of ten is otherwise only approximated.
TEST_F(CountTextTest, RoundsExactTiesTo18DigitsToEven)
{
    struct Tie {
        long double value;
        const char* digits;
        int exponent;
    };
    for (const Tie& t : {Tie{1000000000000000005.0L, "100000000000000000", 19},
                         Tie{1000000000000000015.0L, "100000000000000002", 19},
                         Tie{18446744073709551650.0L, "184467440737095516", 20},    // 2 x (2^63 + 17)
                         Tie{18446744073709551750.0L, "184467440737095518", 20}}) { // 2 x (2^63 + 67)
        const DecimalIntermediate decimal = RoundTo18Digits(FromLongDouble(t.value));
        EXPECT_EQ(std::string(decimal.digits.begin(), decimal.digits.end()), t.digits) << double(t.value);
        EXPECT_EQ(decimal.exponent, t.exponent);
    }
}

// Counts within 2^-64 of a unit of the 18th digit above or below its midpoint, where only
// exact arithmetic decides the rounding, over the whole range: significand x 2^binary.
TEST_F(CountTextTest, RoundsCountsNearestAMidpointExactly)
{
    struct Near {
        std::uint64_t significand;
        int binary;
    };
    for (const Near& n : {Near{17963661368578996612ULL, 88},  Near{9623305059944915305ULL, 128},
                          Near{10905730887612456976ULL, 173}, Near{11380137415311997292ULL, 328},
                          Near{16534150886430278718ULL, 3315}, Near{17113075453790934953ULL, 3315},
                          Near{11003182559475324813ULL, 6639}, Near{17888744561730941636ULL, 9959},
                          Near{12957032669575514260ULL, 13281}, Near{15289712707701530737ULL, 16271},
                          Near{11839623305010370771ULL, 16319}, Near{11817303675546805312ULL, 16320}}) {
        const long double value = std::ldexp(static_cast<long double>(n.significand), n.binary);
        const exact::Decimal18 reference = exact::RoundTo18(value);
        const DecimalIntermediate decimal = RoundTo18Digits(FromLongDouble(value));
        EXPECT_EQ(std::string(decimal.digits.begin(), decimal.digits.end()), reference.digits.str())
            << n.significand << " x 2^" << n.binary;
        EXPECT_EQ(decimal.exponent, reference.exponent) << n.significand << " x 2^" << n.binary;
    }
}

// Values spread over the whole range, each checked against exact rational arithmetic:
// random significands at every binary exponent band, powers of ten and their neighbours,
// and whole numbers below 2^64 whose 19th digit is a tie.
std::vector<long double> SpreadValues()
{
    std::vector<long double> values;
    std::mt19937_64 random(20261215);
    for (int exponent = 0; exponent < 16384; exponent += 7) {
        const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
        values.push_back(std::ldexp(static_cast<long double>(significand), exponent - 63));
    }
    for (int power = 0; power <= 4932; power += 3) {
        const long double near = std::pow(10.0L, static_cast<long double>(power));
        values.push_back(near);
        values.push_back(std::nextafter(near, 0.0L) >= 1 ? std::nextafter(near, 0.0L) : near);
        values.push_back(std::nextafter(near, std::numeric_limits<long double>::infinity()));
    }
    for (std::uint64_t head = 100000000000000; head < 100000000000000 + 400; ++head)
        values.push_back(static_cast<long double>(head * 10000 + 4995 + (head % 3) * 1000));
    // The values nearest the midpoints between two 18-digit decimals, where rounding the
    // shortest digits again could round the other way than the exact value.
    for (int exponent = 0; exponent < 16384; exponent += 61) {
        const long double value = std::ldexp(static_cast<long double>(random() | (std::uint64_t(1) << 63)), exponent - 63);
        const exact::Decimal18 below = exact::RoundTo18(value);
        const std::string midpoint = below.digits.str() + "5e" + std::to_string(below.exponent - 19);
        long double near = std::strtold(midpoint.c_str(), nullptr);
        for (int step = 0; step < 4; ++step)
            near = std::nextafter(near, 0.0L);
        for (int step = 0; step < 8 && near >= 1; ++step, near = std::nextafter(near, std::numeric_limits<long double>::infinity()))
            values.push_back(near);
    }
    values.push_back(std::numeric_limits<long double>::max());
    return values;
}

TEST_F(CountTextTest, MatchesExactDecimalRoundingOverTheWholeRange)
{
    for (const long double value : SpreadValues()) {
        const exact::Decimal18 reference = exact::RoundTo18(value);
        const DecimalIntermediate decimal = RoundTo18Digits(FromLongDouble(value));
        ASSERT_EQ(std::string(decimal.digits.begin(), decimal.digits.end()), reference.digits.str()) << double(value);
        ASSERT_EQ(decimal.exponent, reference.exponent);
        ASSERT_EQ(Narrow(CountText(FromLongDouble(value))), Narrow(exact::ReferenceText(reference, u'.')));
    }
}

}  // namespace
