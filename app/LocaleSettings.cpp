#include "app/LocaleSettings.h"

#include "runtime/FormatSettings.h"

#include <QFile>
#include <QRegularExpression>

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

}  // namespace

char16_t DecimalSeparatorOf(const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    return separator.size() == 1 ? separator.at(0).unicode() : u'.';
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
    // NAME=value, NAME="value" or NAME='value', with blanks around; the rest of the line may
    // only be a comment.
    static const QRegularExpression line(QStringLiteral(
        R"re(^\s*([A-Z_]+)=(?:"([^"]*)"|'([^']*)'|([^\s"'#]*))\s*(?:#.*)?$)re"));
    QStringList assignments;
    // A locale file is a few lines; a larger one is not read past its first 64 KiB.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(u'\n');
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            assignments << match.captured(1) + u'=' + match.captured(2) + match.captured(3) + match.captured(4);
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
