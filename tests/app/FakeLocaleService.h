#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

class HeldQuestions;

// A locale service of the test's own: a bus daemon the test starts, on which an object in a
// thread of its own owns org.freedesktop.locale1. It holds every question for the Locale
// property until the test answers it, in any order, so that an answer comes as late as the test
// needs; any other call to its object is answered at once.
class FakeLocaleService {
public:
    FakeLocaleService();
    ~FakeLocaleService();
    FakeLocaleService(const FakeLocaleService&) = delete;
    FakeLocaleService& operator=(const FakeLocaleService&) = delete;

    // Why the service could not be set up; empty when it runs.
    QString Failure() const { return failure_; }
    QString BusAddress() const { return address_; }

    // Announces a change of the Locale property, as the real service does after set-locale.
    void Announce();
    // How many questions for the Locale property have come, answered or not.
    int Questions() const;
    // Answers question `number` (from 1) with `value` as the property, or with an error when
    // `value` is invalid. False when there is no such question or it was answered already.
    bool Answer(int number, const QVariant& value);

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString failure_;
    QString connectionName_;
    QThread thread_;
    HeldQuestions* questions_ = nullptr;
};
