#pragma once

#include <QLocale>

class QObject;

// The decimal separator of `locale` when it is a single character, else ".".
char16_t DecimalSeparatorOf(const QLocale& locale);

// Fills DecimalSeparator from the machine's locale: on Linux the locale that its files (or else
// the environment) name, on Windows the system default locale.
void ReadFormatSettings();

// From now on, for as long as `owner` lives, the decimal separator follows the machine's locale
// as the system announces its changes: on Linux the locale service on the system bus, asked at
// once and never waited for (where it announces nothing, this does nothing, and says nothing);
// on Windows the settings-change message that every top-level window receives.
void FollowMachineLocaleChanges(QObject* owner);
