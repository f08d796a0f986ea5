// StrToInt against a deliberately simple model of the integer grammar, written apart from
// it: accept or reject, the value, and the exact message must agree for every input.
#include "runtime/Conversions.h"
#include "runtime/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Outcome {
    std::optional<std::int32_t> value;
    std::u16string message;
    bool operator==(const Outcome&) const = default;
};

bool IsDecimal(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexadecimal(char16_t c) { return IsDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

std::size_t Characters(const std::u16string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++count)
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
    return count;
}

Outcome Rejected(const std::u16string& text)
{
    if (Characters(text) >= 4066)
        return {std::nullopt, u"Format result longer than 4096 characters"};
    return {std::nullopt, u"'" + text + u"' is not a valid integer value"};
}

// Blanks, then "$" and hexadecimal digits or an optional sign and decimal digits, then the end.
Outcome Model(const std::u16string& text)
{
    std::u16string rest = text.substr(std::min(text.find_first_not_of(u' '), text.size()));
    const bool hexadecimal = !rest.empty() && rest[0] == u'$';
    const bool negative = !rest.empty() && rest[0] == u'-';
    if (hexadecimal || negative || (!rest.empty() && rest[0] == u'+'))
        rest.erase(0, 1);
    if (rest.empty())
        return Rejected(text);
    for (const char16_t c : rest)
        if (!(hexadecimal ? IsHexadecimal(c) : IsDecimal(c)))
            return Rejected(text);
    rest.erase(0, std::min(rest.find_first_not_of(u'0'), rest.size() - 1));
    if (rest.size() > (hexadecimal ? 8u : 10u))
        return Rejected(text);
    const std::string digits(rest.begin(), rest.end());
    const long long magnitude = std::stoll(digits, nullptr, hexadecimal ? 16 : 10);
    if (hexadecimal)
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)), {}};
    if (magnitude > 2147483647)
        return Rejected(text);
    return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), {}};
}

Outcome Actual(const std::u16string& text)
{
    try {
        return {StrToInt(text), {}};
    } catch (const EConvertError& e) {
        return {std::nullopt, e.Message()};
    }
}

}  // namespace

// The first byte chooses how the rest reads: one character per byte (mostly the grammar's
// own characters), or two bytes per UTF-16 unit (any unit, lone surrogates too).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::u16string text;
    if (data[0] % 2 == 0) {
        static const char16_t alphabet[] = u" +-$0123456789aAfFgx\t.\u0665\uFF15";
        for (std::size_t i = 1; i < size; ++i)
            text += data[i] < 128 ? alphabet[data[i] % (std::size(alphabet) - 1)] : char16_t(data[i]);
        if (data[0] % 4 == 2)  // long texts around the message limit
            text.append(4060 + data[0] % 16, u'1');
    } else {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text += char16_t(data[i] | (data[i + 1] << 8));
    }
    if (!(Actual(text) == Model(text))) {
        std::fprintf(stderr, "DIFFERENCE for a text of %zu units\n", text.size());
        std::abort();
    }
    return 0;
}
