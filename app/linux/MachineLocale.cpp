#include "app/linux/MachineLocale.h"

#include "app/LocaleSettings.h"
#include "runtime/FormatSettings.h"

#include <QFile>
#include <QStringView>

#include <utility>

namespace {

QStringList EnvironmentAssignments()
{
    // LC_ALL overrides both, so it stands for the numeric locale when set.
    const QString all = qEnvironmentVariable("LC_ALL");
    if (!all.isEmpty())
        return {QStringLiteral("LC_NUMERIC=") + all};
    return {QStringLiteral("LC_NUMERIC=") + qEnvironmentVariable("LC_NUMERIC"),
            QStringLiteral("LANG=") + qEnvironmentVariable("LANG")};
}

// A blank: ASCII's space, tab, line feed, vertical tab, form feed or carriage return.
bool IsBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsNameCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || c == u'_';
}

// NAME=value, NAME="value" or NAME='value', with blanks around; the rest of the line may only
// be a comment. The assignment "NAME=value", or nothing where the line is none.
QString Assignment(QStringView line)
{
    const qsizetype end = line.size();
    qsizetype i = 0;
    while (i < end && IsBlank(line[i]))
        ++i;
    const qsizetype nameStart = i;
    while (i < end && IsNameCharacter(line[i]))
        ++i;
    if (i == nameStart || i == end || line[i] != u'=')
        return {};
    QString assignment = line.sliced(nameStart, ++i - nameStart).toString();
    if (i < end && (line[i] == u'"' || line[i] == u'\'')) {
        const qsizetype close = line.indexOf(line[i], i + 1);
        if (close < 0)
            return {};
        assignment += line.sliced(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const qsizetype valueStart = i;
        while (i < end && !IsBlank(line[i]) && line[i] != u'"' && line[i] != u'\'' && line[i] != u'#')
            ++i;
        assignment += line.sliced(valueStart, i - valueStart);
    }
    while (i < end && IsBlank(line[i]))
        ++i;
    return i == end || line[i] == u'#' ? assignment : QString();
}

}  // namespace

QStringList MachineLocaleFiles()
{
    return {QStringLiteral("/etc/default/locale"), QStringLiteral("/etc/locale.conf")};
}

QString NumericLocaleName(const QStringList& assignments)
{
    QString numeric, lang;
    for (const QString& assignment : assignments) {
        if (assignment.startsWith(QLatin1String("LC_NUMERIC=")))
            numeric = assignment.mid(11);
        else if (assignment.startsWith(QLatin1String("LANG=")))
            lang = assignment.mid(5);
    }
    return !numeric.isEmpty() ? numeric : lang;
}

QStringList ReadLocaleFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList assignments;
    // A locale file is a few lines; a larger one is not read past its first 64 KiB.
    const QString text = QString::fromUtf8(file.read(64 * 1024));
    for (const QStringView line : QStringView(text).split(u'\n')) {
        QString assignment = Assignment(line);
        if (!assignment.isEmpty())
            assignments << std::move(assignment);
    }
    return assignments;
}

QString MachineLocaleName(const LocaleSources& sources)
{
    const QString answered = NumericLocaleName(sources.serviceAnswer);
    if (!answered.isEmpty())
        return answered;
    for (const QString& path : sources.files) {
        const QString name = NumericLocaleName(ReadLocaleFile(path));
        if (!name.isEmpty())
            return name;
    }
    return NumericLocaleName(EnvironmentAssignments());
}

void ReadFormatSettings(const LocaleSources& sources)
{
    // An unknown name, "C" or "POSIX" gives Qt's C locale, whose separator is ".".
    DecimalSeparator = DecimalSeparatorOf(QLocale(MachineLocaleName(sources)));
}
