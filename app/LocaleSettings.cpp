#include "app/LocaleSettings.h"

#include "runtime/FormatSettings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString LocaleService = QStringLiteral("org.freedesktop.locale1");
const QString LocalePath = QStringLiteral("/org/freedesktop/locale1");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A locale service that does not answer is given up on after this long; nothing waits for it.
constexpr int LocaleServiceTimeoutMs = 2000;

// The call for the Locale property of the system's locale service. It never starts the service:
// one that is not running would read its locale from the very files read here without it.
QDBusMessage LocaleServiceCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(LocaleService, LocalePath, PropertiesInterface,
                                                       QStringLiteral("Get"));
    call << LocaleService << QStringLiteral("Locale");
    call.setAutoStartService(false);
    return call;
}

// The assignments in the service's answer; nothing for an error or an answer of another shape.
QStringList AssignmentsFromReply(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("as"))
            return {};
        QStringList list;
        argument >> list;
        return list;
    }
    return value.metaType() == QMetaType::fromType<QStringList>() ? value.toStringList() : QStringList();
}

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

LocaleChangeListener::LocaleChangeListener(QObject* parent)
    : LocaleChangeListener(QDBusConnection::systemBus(), LocaleSources{}.files, parent)
{
}

LocaleChangeListener::LocaleChangeListener(const QDBusConnection& bus, const QStringList& files, QObject* parent)
    : QObject(parent), bus_(bus), files_(files)
{
    if (!bus_.isConnected())
        return;
    // QtDBus binds bus signals to slots by their signature only.
    bus_.connect(LocaleService, LocalePath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(OnPropertiesChanged()));
    // The files have given the separator already; a running service that says otherwise wins
    // when its answer comes.
    AskLocaleService(false);
}

void LocaleChangeListener::OnPropertiesChanged()
{
    AskLocaleService(true);
}

void LocaleChangeListener::AskLocaleService(bool readFilesWithoutAnswer)
{
    const quint64 question = ++questions_;
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(LocaleServiceCall(), LocaleServiceTimeoutMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer, question, readFilesWithoutAnswer] {
        answer->deleteLater();
        // A slower answer to an earlier question would bring back the locale it replaced.
        if (question != questions_)
            return;
        LocaleSources sources;
        sources.serviceAnswer = AssignmentsFromReply(answer->reply());
        sources.files = files_;
        if (readFilesWithoutAnswer)
            ReadFormatSettings(sources);
        else if (const QString name = NumericLocaleName(sources.serviceAnswer); !name.isEmpty())
            DecimalSeparator = DecimalSeparatorOf(QLocale(name));
    });
}
