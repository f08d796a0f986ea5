#include "app/LocaleSettings.h"

#include "runtime/FormatSettings.h"

char16_t DecimalSeparatorOf(const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    return separator.size() == 1 ? separator.at(0).unicode() : u'.';
}

void ReadFormatSettings()
{
    DecimalSeparator = DecimalSeparatorOf(QLocale::system());
}
