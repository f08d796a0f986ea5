#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

// The decimal separator of `locale` when it is a single character, else ".".
char16_t DecimalSeparatorOf(const QLocale& locale);

// The locale that decides numbers among assignments such as "LANG=it_IT.UTF-8": LC_NUMERIC
// when it is given, else LANG; empty when neither is.
QString NumericLocaleName(const QStringList& assignments);

// The assignments of a locale file (/etc/default/locale, /etc/locale.conf): one NAME=value a
// line, the value plain or quoted; blank lines, comments and anything else are passed over.
// Nothing for a file that cannot be read.
QStringList ReadLocaleFile(const QString& path);

// Where the machine's locale is looked for, in this order: the system's locale service (when
// `askLocaleService` is set and the application is up), then each file, then the process
// environment (LC_ALL, LC_NUMERIC, LANG).
struct LocaleSources {
    bool askLocaleService = true;
    QStringList files = {QStringLiteral("/etc/default/locale"), QStringLiteral("/etc/locale.conf")};
};

// The name of the machine's locale for numbers, from the first source that names one.
QString MachineLocaleName(const LocaleSources& sources = {});

// Fills DecimalSeparator from the machine's locale.
void ReadFormatSettings(const LocaleSources& sources = {});

// Asks the system's locale service for the machine's locale once, without waiting for its
// answer, and reads the format settings again each time the service announces a change of the
// machine's locale. Without a system bus it does nothing, and says nothing.
class LocaleChangeListener : public QObject {
    Q_OBJECT
public:
    explicit LocaleChangeListener(QObject* parent = nullptr);

private slots:
    void OnPropertiesChanged();
};
