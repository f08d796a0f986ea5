#include "app/linux/LocaleChangeListener.h"

#include "app/LocaleSettings.h"
#include "app/linux/MachineLocale.h"
#include "runtime/FormatSettings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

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

}  // namespace

LocaleChangeListener::LocaleChangeListener(QObject* parent)
    : LocaleChangeListener(QDBusConnection::systemBus(), MachineLocaleFiles(), parent)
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
