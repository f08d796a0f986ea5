#pragma once

#include <QString>
#include <QStringList>

// The locale that decides numbers among assignments such as "LANG=it_IT.UTF-8": LC_NUMERIC
// when it is given, else LANG; empty when neither is.
QString NumericLocaleName(const QStringList& assignments);

// The assignments of a locale file (/etc/default/locale, /etc/locale.conf): one NAME=value a
// line, the value plain or quoted; blank lines, comments and anything else are passed over.
// Nothing for a file that cannot be read.
QStringList ReadLocaleFile(const QString& path);

// The files that name the machine's locale, in the order they are read.
QStringList MachineLocaleFiles();

// Where the machine's locale is looked for, in this order: the answer of the system's locale
// service (its Locale property; nothing when it was not asked or gave none), then each file, then
// the process environment (LC_ALL, LC_NUMERIC, LANG).
struct LocaleSources {
    QStringList serviceAnswer;
    QStringList files = MachineLocaleFiles();
};

// The name of the machine's locale for numbers, from the first source that names one.
QString MachineLocaleName(const LocaleSources& sources = {});

// Fills DecimalSeparator from the machine's locale as these sources name it.
void ReadFormatSettings(const LocaleSources& sources);
