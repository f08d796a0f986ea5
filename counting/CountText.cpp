#include "counting/CountText.h"

#include "runtime/ArithmeticMode.h"
#include "runtime/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// Fixed-form text holds at most this many digits; longer counts take the exponent form.
constexpr int MaxFixedDigits = 15;

// The significant digits and decimal exponent of a number in scientific form
// ("d.ddd...e+EEEE"), read by character class so that the decimal point's spelling does not
// matter; `exponent` counts the digits before the point, as in 0.ddd x 10^exponent.
struct Scientific {
    std::array<char, 32> digits{};
    std::size_t count = 0;
    int exponent = 0;
};

Scientific ReadScientific(const char* begin, const char* end)
{
    Scientific number;
    const char* p = begin;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && number.count < number.digits.size())
            number.digits[number.count++] = *p;
    }
    int power = 0;
    if (p != end)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, power);
    number.exponent = power + 1;
    return number;
}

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

// Exact rounding to 18 digits, through the correctly rounded fixed-precision conversion.
DecimalIntermediate ExactlyRounded(long double value)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 17);
    const Scientific number = ReadScientific(text, written.ptr);
    DecimalIntermediate decimal;
    std::copy_n(number.digits.begin(), decimal.digits.size(), decimal.digits.begin());
    decimal.exponent = number.exponent;
    return decimal;
}

}  // namespace

DecimalIntermediate RoundTo18Digits(Extended count)
{
    // The shortest digits that read back as the value are ten times faster to get than a fixed
    // precision, and lie within half a unit in the last binary place (at most 2^-64 of the
    // value) of it. That is less than half an 18-digit step, so up to 18 of them are the exact
    // rounding. Longer ones round to the same 18 digits as the exact value unless their tail
    // lies within that distance of the midpoint; only then is the slow conversion needed.
    constexpr std::size_t Kept = 18;
    const ArithmeticModeScope mode;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, count.Value(), std::chars_format::scientific);
    const Scientific shortest = ReadScientific(text, written.ptr);

    DecimalIntermediate decimal;
    decimal.digits.fill('0');
    decimal.exponent = shortest.exponent;
    std::copy_n(shortest.digits.begin(), std::min(shortest.count, Kept), decimal.digits.begin());
    if (shortest.count <= Kept)
        return decimal;

    // Digits 19 ... k against their midpoint 500...0, in units of the k-th digit. The margin
    // is 10^k x 2^-64 in those units, rounded up, plus one for the slack of the bound.
    constexpr std::int64_t Margin[] = {0, 2, 7, 56};
    const std::size_t tailLength = shortest.count - Kept;
    if (tailLength >= std::size(Margin))
        return ExactlyRounded(count.Value());
    std::int64_t tail = 0, half = 5;
    for (std::size_t i = Kept; i < shortest.count; ++i)
        tail = tail * 10 + (shortest.digits[i] - '0');
    for (std::size_t i = 1; i < tailLength; ++i)
        half *= 10;
    if (tail - half <= Margin[tailLength] && half - tail <= Margin[tailLength])
        return ExactlyRounded(count.Value());
    if (tail > half && AddOneInLastPlace(decimal.digits.data(), Kept)) {
        decimal.digits[0] = '1';
        ++decimal.exponent;
    }
    return decimal;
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
    return FormatCount(RoundTo18Digits(count), DecimalSeparator);
}
