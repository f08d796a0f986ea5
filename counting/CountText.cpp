#include "counting/CountText.h"

#include "counting/PowersOfFive.h"
#include "runtime/FormatSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Fixed-form text holds at most this many digits; longer counts take the exponent form.
constexpr int MaxFixedDigits = 15;

// Adds one in the last of `length` decimal digits; true when that carries out of the first,
// which leaves them all '0'.
bool AddOneInLastPlace(char* digits, std::size_t length)
{
    for (std::size_t i = length; i > 0; --i) {
        if (digits[i - 1] != '9') {
            ++digits[i - 1];
            return false;
        }
        digits[i - 1] = '0';
    }
    return true;
}

constexpr std::uint64_t PowerOfTen[] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL,
                                        10000000000000000000ULL};
constexpr int Kept = 18;
constexpr std::uint64_t Lowest18Digits = PowerOfTen[Kept - 1];
constexpr std::uint64_t Past18Digits = PowerOfTen[Kept];

int DigitCount(std::uint64_t x)
{
    int count = 1;
    while (count < 20 && x >= PowerOfTen[count])
        ++count;
    return count;
}

// quotient / divisor rounded to nearest, ties to even, given the remainder.
std::uint64_t RoundedQuotient(std::uint64_t quotient, std::uint64_t remainder, std::uint64_t divisor)
{
    const std::uint64_t other = divisor - remainder;  // compared without doubling the remainder
    return remainder > other || (remainder == other && (quotient & 1) != 0) ? quotient + 1 : quotient;
}

// The 18 digits of a whole number from 10^17 to 10^18; 10^18 itself is the carry into a
// 19th digit: 1 and 17 zeros, one more digit before the point.
DecimalIntermediate Digits(std::uint64_t rounded, int exponent)
{
    if (rounded == Past18Digits) {
        rounded = Lowest18Digits;
        ++exponent;
    }
    DecimalIntermediate decimal;
    for (int i = Kept - 1; i >= 0; --i, rounded /= 10)
        decimal.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + rounded % 10);
    decimal.exponent = exponent;
    return decimal;
}

// A count below 2^64: significand / 2^fractionBits (0 to 63 of them), exactly in 128-bit
// integers.
DecimalIntermediate RoundSmall(std::uint64_t significand, int fractionBits)
{
    const int digits = DigitCount(significand >> fractionBits);
    if (digits <= Kept) {
        // significand x 10^p / 2^fractionBits, rounded by the bits shifted out.
        const wide::U128 scaled = wide::Multiply(significand, PowerOfTen[Kept - digits]);
        if (fractionBits == 0)
            return Digits(scaled.lo, digits);
        const std::uint64_t whole = (scaled.hi << (64 - fractionBits)) | (scaled.lo >> fractionBits);
        const std::uint64_t rest = scaled.lo << (64 - fractionBits);
        const std::uint64_t half = std::uint64_t{1} << 63;
        const bool up = rest > half || (rest == half && (whole & 1) != 0);
        return Digits(whole + (up ? 1 : 0), digits);
    }
    // 19 or 20 digits: at most 4 fraction bits, so the divisor stays within 64 bits.
    const std::uint64_t divisor = PowerOfTen[digits - Kept] << fractionBits;
    return Digits(RoundedQuotient(significand / divisor, significand % divisor, divisor), digits);
}

// A whole number of up to 16448 bits, on the stack: the exact comparison below never needs more,
// and a count never allocates.
class LongNumber {
public:
    explicit LongNumber(std::uint64_t value) { limbs_[0] = value; }

    void ShiftLeft(int bits)
    {
        const int whole = bits / 64, offset = bits % 64;
        for (int i = Limbs - 1; i >= 0; --i) {
            const std::uint64_t at = i - whole >= 0 ? Limb(i - whole) : 0;
            const std::uint64_t below = i - whole - 1 >= 0 ? Limb(i - whole - 1) : 0;
            Limb(i) = offset == 0 ? at : (at << offset) | (below >> (64 - offset));
        }
    }

    void MultiplyBy(std::uint64_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs_) {
            const wide::U128 product = wide::Multiply(limb, factor);
            limb = product.lo + carry;
            carry = product.hi + (limb < carry ? 1 : 0);
        }
    }

    // -1, 0 or 1 as this number is below, equal to or above `other`.
    int Compare(const LongNumber& other) const
    {
        for (int i = Limbs - 1; i >= 0; --i) {
            if (Limb(i) != other.Limb(i))
                return Limb(i) < other.Limb(i) ? -1 : 1;
        }
        return 0;
    }

private:
    static constexpr int Limbs = 257;
    std::uint64_t& Limb(int i) { return limbs_[static_cast<std::size_t>(i)]; }
    std::uint64_t Limb(int i) const { return limbs_[static_cast<std::size_t>(i)]; }
    std::array<std::uint64_t, Limbs> limbs_{};
};

// significand x 2^binary / 10^q rounded exactly, for the rare value whose approximation
// `whole` + a fraction lies too near below the midpoint to decide: the true quotient's whole
// part is `whole`, so the value against (whole + 1/2) x 10^q decides, compared as
// significand x 2^(binary + 1 - q) against (2 whole + 1) x 5^q.
[[gnu::noinline, gnu::cold]] DecimalIntermediate RoundExactly(std::uint64_t significand, int binary, int q,
                                                              std::uint64_t whole)
{
    LongNumber value(significand);
    LongNumber midpoint(2 * whole + 1);
    value.ShiftLeft(binary + 1 - q);  // never negative: 10^(q + 17) lies below a count of 2^64 or more
    for (int left = q; left > 0; left -= 27) {  // 5^27 is the largest power of 5 in 64 bits
        std::uint64_t factor = 1;
        for (int i = 0; i < std::min(left, 27); ++i)
            factor *= 5;
        midpoint.MultiplyBy(factor);
    }
    const int comparison = value.Compare(midpoint);
    const bool up = comparison > 0 || (comparison == 0 && (whole & 1) != 0);
    return Digits(whole + (up ? 1 : 0), q + Kept);
}

// A whole count of 2^64 or more: significand x 2^binary x 5^-q x 2^-q, with 5^-q from the
// table, gives the 18-digit quotient and 64 bits of its fraction to within 2^-54 of a unit,
// from below.
DecimalIntermediate RoundLarge(std::uint64_t significand, int binary)
{
    constexpr std::uint64_t Half = std::uint64_t{1} << 63;
    constexpr std::uint64_t Margin = std::uint64_t{1} << 12;  // above the error, in 2^-64 units
    // Digits of the value: at least floor((bits - 1) log10 2) + 1, from a slightly low ratio.
    int q = static_cast<int>(((static_cast<std::int64_t>(binary) + 63) * 78913) >> 18) + 1 - Kept;
    for (;; ++q) {
        const ReciprocalPowerOfFive& reciprocal = ReciprocalOfFiveTo(q);
        const wide::U128 low = wide::Multiply(significand, reciprocal.mantissa.lo);
        const wide::U128 high = wide::Multiply(significand, reciprocal.mantissa.hi);
        // The 192-bit product, and the point `point` bits from its bottom (about 130 here).
        const std::uint64_t p1 = low.hi + high.lo;
        const std::uint64_t product[] = {low.lo, p1, high.hi + (p1 < low.hi ? 1 : 0), 0};
        const int point = reciprocal.shift + q - binary;
        const auto bitsFrom = [&product](int bit) {  // 64 bits of the product from `bit` up
            const int limb = bit / 64, offset = bit % 64;
            const auto at = [&product](int i) { return product[static_cast<std::size_t>(i)]; };
            return offset == 0 ? at(limb) : (at(limb) >> offset) | (at(limb + 1) << (64 - offset));
        };
        const std::uint64_t whole = bitsFrom(point);
        const std::uint64_t fraction = bitsFrom(point - 64);
        if (point + 64 < 192 && bitsFrom(point + 64) != 0)
            continue;  // far past 18 digits: the estimate of the digits was low
        if (whole >= Past18Digits)
            continue;
        if (fraction <= Half && Half - fraction <= Margin)
            return RoundExactly(significand, binary, q, whole);
        return Digits(whole + (fraction > Half ? 1 : 0), q + Kept);
    }
}

}  // namespace

DecimalIntermediate RoundTo18Digits(Extended count)
{
    const std::uint64_t significand = count.Significand();
    const int binary = count.Exponent() - 63;  // count = significand x 2^binary
    return binary <= 0 ? RoundSmall(significand, -binary) : RoundLarge(significand, binary);
}

std::u16string FormatCount(const DecimalIntermediate& decimal, char16_t separator)
{
    int exponent = decimal.exponent;
    const int place = std::min(exponent, MaxFixedDigits);
    std::array<char, MaxFixedDigits> digits{};
    std::copy_n(decimal.digits.begin(), place, digits.begin());
    int length = place;

    // Half up on the 18-digit intermediate, not on the exact value: a 5 rounds up whatever follows.
    if (decimal.digits[static_cast<std::size_t>(place)] >= '5' &&
        AddOneInLastPlace(digits.data(), static_cast<std::size_t>(place))) {
        digits[0] = '1';
        length = 1;
        ++exponent;
    }
    while (length > 1 && digits[static_cast<std::size_t>(length - 1)] == '0')
        --length;

    const std::string_view kept(digits.data(), static_cast<std::size_t>(length));
    std::u16string text(kept.begin(), kept.end());
    if (exponent <= MaxFixedDigits) {
        text.append(static_cast<std::size_t>(exponent - length), u'0');
        return text;
    }
    if (length > 1)
        text.insert(1, 1, separator);
    text += u'E';
    const std::string power = std::to_string(exponent - 1);
    text.append(power.begin(), power.end());
    return text;
}

std::u16string CountText(Extended count)
{
    // No count outside the domain gets here while the arithmetic traps its faults; should one
    // come, it still gets a text of its own instead of the digits of a misread bit pattern.
    constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
    constexpr std::int32_t LargestExponent = 16383;
    const std::uint64_t significand = count.Significand();
    const std::int32_t exponent = count.Exponent();
    if (exponent > LargestExponent)
        return significand == IntegerBit ? u"INF" : u"NAN";
    std::u16string text;
    if (exponent >= 0)
        text = FormatCount(RoundTo18Digits(count), DecimalSeparator);
    else  // below 1, rounded half up to a whole number
        text = exponent == -1 ? u"1" : u"0";
    return count.Negative() && text != u"0" ? u"-" + text : text;
}
