#include "runtime/Conversions.h"

#include "runtime/Exceptions.h"
#include "runtime/Utf.h"

#include <cstddef>
#include <optional>

namespace {

constexpr std::size_t MaxMessageLength = 4096;
constexpr std::u16string_view InvalidIntegerTail = u"' is not a valid integer value";

[[noreturn]] void RaiseInvalidInteger(std::u16string_view text)
{
    // Counted in code points, as the user sees characters.
    if (CodePointCount(text) + 1 + InvalidIntegerTail.size() > MaxMessageLength)
        throw EConvertError(u"Format result longer than 4096 characters");
    std::u16string message;
    message.reserve(text.size() + 1 + InvalidIntegerTail.size());
    message += u'\'';
    message += text;
    message += InvalidIntegerTail;
    throw EConvertError(std::move(message));
}

std::optional<unsigned> DigitValue(char16_t c, unsigned base)
{
    // Only ASCII digits and letters count, whatever else Unicode calls a digit.
    unsigned value = 16;
    if (c >= u'0' && c <= u'9')
        value = unsigned(c - u'0');
    else if (c >= u'a' && c <= u'f')
        value = unsigned(c - u'a') + 10;
    else if (c >= u'A' && c <= u'F')
        value = unsigned(c - u'A') + 10;
    if (value >= base)
        return std::nullopt;
    return value;
}

// The digits of text from position `start` to the end, or nothing when one is not a digit
// of the base or the value passes `limit`.
std::optional<std::uint64_t> ReadDigits(std::u16string_view text, std::size_t start, unsigned base,
                                        std::uint64_t limit)
{
    if (start >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const auto digit = DigitValue(text[i], base);
        if (!digit)
            return std::nullopt;
        value = value * base + *digit;
        if (value > limit)  // checked at every digit, so it never wraps round
            return std::nullopt;
    }
    return value;
}

}  // namespace

std::int32_t StrToInt(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && text[i] == u'$') {
        if (const auto pattern = ReadDigits(text, i + 1, 16, 0xFFFFFFFFu))
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(*pattern));
        RaiseInvalidInteger(text);
    }
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (const auto magnitude = ReadDigits(text, i, 10, 2147483647u)) {
        const auto value = static_cast<std::int32_t>(*magnitude);
        return negative ? -value : value;
    }
    RaiseInvalidInteger(text);
}

std::u16string IntToStr(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}
