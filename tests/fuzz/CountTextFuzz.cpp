// CountText against exact decimal rounding for any finite Extended of at least 1: the 80 bits
// come from the fuzzer.
#include "counting/CountText.h"
#include "support/ExactDecimal.h"
#include "support/ExtendedValues.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return 0;
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, data, 8);
    std::memcpy(&signAndExponent, data + 8, 2);
    significand |= std::uint64_t(1) << 63;  // the explicit integer bit of every normal number
    signAndExponent &= 0x7FFF;              // positive
    if (signAndExponent < 0x3FFF || signAndExponent == 0x7FFF)
        return 0;  // below 1, or not finite: outside the count text's domain
    long double value = 0;
    std::memcpy(&value, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, 2);

    // An 11th byte moves the value next to the midpoint between two 18-digit decimals, where a
    // rounding done twice would go the other way; a 12th chooses how many places away.
    if (size >= 12 && data[10] % 2 == 1) {
        const exact::Decimal18 below = exact::RoundTo18(value);
        const std::string midpoint = below.digits.str() + "5e" + std::to_string(below.exponent - 19);
        value = std::strtold(midpoint.c_str(), nullptr);
        for (int step = data[11] % 9; step > 0; --step)
            value = std::nextafter(value, data[11] & 0x80 ? 0.0L : HUGE_VALL);
        if (!(value >= 1) || std::isinf(value))
            return 0;
    }
    // Both steps: the 18-digit intermediate, where a wrong last digit rarely shows in the
    // 15 digits of the text, and the text itself.
    const exact::Decimal18 exactDecimal = exact::RoundTo18(value);
    const DecimalIntermediate decimal = RoundTo18Digits(FromLongDouble(value));
    const std::u16string text = CountText(FromLongDouble(value));
    const std::u16string reference = exact::ReferenceText(exactDecimal, u'.');
    if (std::string(decimal.digits.begin(), decimal.digits.end()) != exactDecimal.digits.str() ||
        decimal.exponent != exactDecimal.exponent || text != reference) {
        std::fprintf(stderr, "DIFFERENCE for %.21Lg: %s against %s\n", value,
                     std::string(text.begin(), text.end()).c_str(),
                     std::string(reference.begin(), reference.end()).c_str());
        std::abort();
    }
    return 0;
}
