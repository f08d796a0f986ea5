#include "app/windows/LocaleDecimalSeparator.h"

char16_t DecimalSeparatorFromAnswer(int length, const char (&buffer)[2])
{
    if (length <= 0 || buffer[0] == '\0')
        return u'.';
    wchar_t wide = L'.';
    if (MultiByteToWideChar(CP_ACP, 0, buffer, 1, &wide, 1) != 1)
        return u'.';
    return char16_t(wide);
}

char16_t DecimalSeparatorOfLocale(LCID locale)
{
    // A separator of two characters or more does not fit, and the query fails.
    char buffer[2] = {'\0', '\0'};
    const int length = GetLocaleInfoA(locale, LOCALE_SDECIMAL, buffer, int(sizeof buffer));
    return DecimalSeparatorFromAnswer(length, buffer);
}
