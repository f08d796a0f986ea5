#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a 32-bit integer: leading spaces, then an optional sign and decimal digits
// (magnitude at most 2147483647), or "$" and at most eight significant hexadecimal digits
// taken as a two's-complement pattern. Nothing may follow. Anything else raises
// EConvertError with "'text' is not a valid integer value", or, when that message would
// pass 4096 characters, "Format result longer than 4096 characters".
std::int32_t StrToInt(std::u16string_view text);

// Plain decimal digits, with "-" for negative values.
std::u16string IntToStr(std::int32_t value);
