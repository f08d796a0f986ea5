#pragma once

#include <windows.h>

// The decimal separator from the answer to a query for it of room for one character and the
// terminating zero: `length` as the query returned it (0 when it failed), `buffer` what it
// wrote, in the ANSI character set. Its first character, else ".".
char16_t DecimalSeparatorFromAnswer(int length, const char (&buffer)[2]);

// The decimal separator of `locale` by that rule.
char16_t DecimalSeparatorOfLocale(LCID locale);
