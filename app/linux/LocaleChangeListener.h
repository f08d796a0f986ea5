#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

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
