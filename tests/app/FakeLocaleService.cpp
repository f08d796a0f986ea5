/*
 * Runs a private D-Bus daemon and plays the locale service on it, holding replies back until the
 * test releases them. The constructor goes step by step and stops at the first failure, leaving a
 * reason; the destructor copes with whatever stage was reached. Incoming Get calls are queued
 * under a mutex in the service's thread, while the test's thread counts them and answers them by
 * number over the same named connection.
 */
#include "app/FakeLocaleService.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace {

const QString LocaleService = QStringLiteral("org.freedesktop.locale1");
const QString LocalePath = QStringLiteral("/org/freedesktop/locale1");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

// The service's object. QtDBus hands it the calls in its own thread, so it takes questions
// while the test's thread is busy, or blocked.
class HeldQuestions : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.interface() == PropertiesInterface && message.member() == QLatin1String("Get")) {
            const QMutexLocker lock(&mutex_);
            held_.push_back({message, false});
            return true;
        }
        connection.send(message.createReply());
        return true;
    }

    int Count() const
    {
        const QMutexLocker lock(&mutex_);
        return static_cast<int>(held_.size());
    }

    // The question to answer, taken off the held ones; none when there is no such question or
    // it was answered already.
    std::optional<QDBusMessage> Take(int number)
    {
        const QMutexLocker lock(&mutex_);
        if (number < 1 || number > static_cast<int>(held_.size()))
            return std::nullopt;
        // Numbers start at 1, so question 2 is at index 1. Entries are marked rather than erased,
        // which keeps later numbers valid and lets Count include answered questions.
        Held& held = held_[static_cast<std::size_t>(number - 1)];
        if (held.answered)
            return std::nullopt;
        held.answered = true;
        return held.question;
    }

private:
    struct Held {
        QDBusMessage question;
        bool answered;
    };
    mutable QMutex mutex_;
    std::vector<Held> held_;
};

FakeLocaleService::FakeLocaleService()
{
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder for the bus socket");
        return;
    }
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // With --nofork the daemon stays the process that QProcess started, so the destructor can end
    // it. It makes its socket in the temporary folder and prints the address to standard output,
    // which is read below.
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:dir=") + folder_.path()});
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        failure_ = QStringLiteral("dbus-daemon could not be started: ") + daemon_.errorString();
        return;
    }
    // Waits until a whole line is there, or until a wait fails because 5 s passed without output
    // or the daemon exited.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    if (!daemon_.canReadLine()) {
        failure_ = QStringLiteral("dbus-daemon gave no address within 5 s: ") +
                   QString::fromLocal8Bit(daemon_.readAllStandardError());
        return;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // Set before connecting, so that the destructor also drops a connection that failed.
    connectionName_ = QStringLiteral("fake-locale-service");
    QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
    if (!bus.isConnected()) {
        failure_ = QStringLiteral("no connection to the test's bus: ") + bus.lastError().message();
        return;
    }
    questions_ = new HeldQuestions;
    questions_->moveToThread(&thread_);
    thread_.start();
    // The object is registered before the name is taken, so a client that sees the name finds the
    // object behind it.
    if (!bus.registerVirtualObject(LocalePath, questions_) || !bus.registerService(LocaleService))
        failure_ = QStringLiteral("the locale service's name or object could not be taken: ") +
                   bus.lastError().message();
}

FakeLocaleService::~FakeLocaleService()
{
    // Calls are cut off first, then the thread is stopped, and only then is the object deleted, so
    // that no call reaches a deleted object.
    if (!connectionName_.isEmpty()) {
        QDBusConnection(connectionName_).unregisterObject(LocalePath);
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    thread_.quit();
    thread_.wait();
    delete questions_;
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

void FakeLocaleService::Announce()
{
    QDBusMessage signal = QDBusMessage::createSignal(LocalePath, PropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The new value is not sent: Locale is listed as invalidated beside an empty map of changes,
    // so a listener has to ask for it, which adds a question.
    signal << LocaleService << QVariantMap{} << QStringList{QStringLiteral("Locale")};
    QDBusConnection(connectionName_).send(signal);
}

int FakeLocaleService::Questions() const
{
    return questions_ == nullptr ? 0 : questions_->Count();
}

bool FakeLocaleService::Answer(int number, const QVariant& value)
{
    const std::optional<QDBusMessage> question = questions_ == nullptr ? std::nullopt : questions_->Take(number);
    if (!question)
        return false;
    // A reply to Get carries its value wrapped in a D-Bus variant. The question is already marked
    // as answered here, so a second answer to it returns false.
    return QDBusConnection(connectionName_).send(
        value.isValid() ? question->createReply(QVariant::fromValue(QDBusVariant(value)))
                        : question->createErrorReply(QDBusError::Failed, QStringLiteral("the test refuses")));
}
