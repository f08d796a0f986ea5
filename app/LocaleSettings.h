#pragma once

#include <QDBusConnection>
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

// Where the machine's locale is looked for, in this order: the answer of the system's locale
// service (its Locale property; nothing when it was not asked or gave none), then each file, then
// the process environment (LC_ALL, LC_NUMERIC, LANG).
struct LocaleSources {
    QStringList serviceAnswer;
    QStringList files = {QStringLiteral("/etc/default/locale"), QStringLiteral("/etc/locale.conf")};
};

// The name of the machine's locale for numbers, from the first source that names one.
QString MachineLocaleName(const LocaleSources& sources = {});

// Fills DecimalSeparator from the machine's locale.
void ReadFormatSettings(const LocaleSources& sources = {});

// Asks the system's locale service for the machine's locale at once, and again each time the
// service announces a change of the machine's locale, never waiting for its answer: the
// separator changes when the answer comes, from the answer or, after an announcement, from the
// files and the environment when it names no locale. Only the answer to the latest question
// counts. Without a system bus it does nothing, and says nothing.
class LocaleChangeListener : public QObject {
    Q_OBJECT
public:
    // On the system bus, with the machine's locale files.
    explicit LocaleChangeListener(QObject* parent = nullptr);
    // On `bus`, with `files` read after an announcement whose answer names no locale.
    LocaleChangeListener(const QDBusConnection& bus, const QStringList& files, QObject* parent = nullptr);

private slots:
    void OnPropertiesChanged();

private:
    // Asks the service; its answer, or else the files and the environment when
    // `readFilesWithoutAnswer`, gives the separator.
    void AskLocaleService(bool readFilesWithoutAnswer);

    QDBusConnection bus_;
    QStringList files_;
    quint64 questions_ = 0;
};
