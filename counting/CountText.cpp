#include "counting/CountText.h"

#include "runtime/ArithmeticMode.h"
#include "runtime/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Fixed-form text holds at most this many digits; longer counts take the exponent form.
constexpr int MaxFixedDigits = 15;

}  // namespace

DecimalIntermediate RoundTo18Digits(Extended count)
{
    // Scientific form with 17 fraction digits is an exact, correctly rounded decimal with
    // ties to even, independent of the C locale: "d.ddddddddddddddddde+EEEE". Read by
    // character class, so the decimal point's own spelling does not matter.
    char text[64];
    const ArithmeticModeScope mode;
    const auto written = std::to_chars(text, text + sizeof text, count.Value(), std::chars_format::scientific, 17);
    DecimalIntermediate decimal;
    std::size_t digit = 0;
    const char* p = text;
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && digit < decimal.digits.size())
            decimal.digits[digit++] = *p;
    }
    int power = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, power);
    decimal.exponent = power + 1;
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
    if (decimal.digits[static_cast<std::size_t>(place)] >= '5') {
        int i = place - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            digits[0] = '1';
            length = 1;
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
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
