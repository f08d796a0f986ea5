#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts of the program are UTF-16, as the window holds them. A lone surrogate counts as one
// character and becomes U+FFFD only where UTF-8 is required.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The number of Unicode code points: a surrogate pair is one, a lone surrogate one.
std::size_t CodePointCount(std::u16string_view text);
