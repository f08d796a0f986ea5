#include "app/LocaleSettings.h"

#include <QString>

char16_t DecimalSeparatorOf(const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    return separator.size() == 1 ? separator.at(0).unicode() : u'.';
}
