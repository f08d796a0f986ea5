#pragma once

#include <QLocale>

// The decimal separator of `locale` when it is a single character, else ".".
char16_t DecimalSeparatorOf(const QLocale& locale);

// Fills DecimalSeparator from the locale the process runs in (LC_ALL, else LC_NUMERIC, else LANG).
void ReadFormatSettings();
