#pragma once

// The one format setting the program writes: the decimal separator of the exponent form of a
// count. "." until the application reads the locale; read anew by every count text.
inline char16_t DecimalSeparator = u'.';
