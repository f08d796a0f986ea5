/*
 * Replays a table of inputs through Form1 in pseudo-random order and compares the box and the
 * result that come of each with the table. While the click waits in a modal error box, a
 * zero-interval timer notes the box's text and closes it, so the click can return. The generator's
 * state outlives a run, so a later run goes on with the sequence.
 */
#include "support/SoakDriver.h"

#include "app/ErrorBox.h"
#include "ui/Cel_Farh.h"

#include <QApplication>
#include <QTimer>

#include <fstream>
#include <string>

namespace {

struct Command {
    QString input;
    QString result;  // the text of Edit3 after a count, or empty when a box must show
    QString box;     // the box's text, or empty
};

QString Invalid(const QString& text)
{
    return u'\'' + text + QStringLiteral("' is not a valid integer value.");
}

const QList<Command>& Mix()
{
    static const QList<Command> mix = {
        {QStringLiteral("10"), QStringLiteral("9496"), {}},
        {QStringLiteral("27"), QStringLiteral("3.02067674597555E15"), {}},
        {QStringLiteral("007"), QStringLiteral("232"), {}},
        {QStringLiteral("$1F"), QStringLiteral("3.66662405755025E18"), {}},
        {QStringLiteral("-3"), QStringLiteral("1"), {}},
        {QStringLiteral("500"), {}, {}},  // a larger count; its text is whatever the first one gave
        {QStringLiteral("5x"), {}, Invalid(QStringLiteral("5x"))},
        {QStringLiteral(" "), {}, Invalid(QStringLiteral(" "))},
        {QStringLiteral("$"), {}, Invalid(QStringLiteral("$"))},
        {QStringLiteral("2147483648"), {}, Invalid(QStringLiteral("2147483648"))},
        {QStringLiteral("<b>1</b>\u200F"), {}, Invalid(QStringLiteral("<b>1</b>\u200F"))},
        {QString(4066, u'9'), {}, QStringLiteral("Format result longer than 4096 characters.")},
        {QStringLiteral("1840"), {}, QStringLiteral("Floating point overflow.")},
        {QStringLiteral("02147483647"), {}, QStringLiteral("Floating point overflow.")},
    };
    return mix;
}

}  // namespace

bool SoakDriver::Run(int commands)
{
    QString count500;
    for (int i = 0; i < commands; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 here. The index drops the low eight bits, which
        // repeat after short periods in such a generator.
        state_ = state_ * 1664525u + 1013904223u;
        const Command& command = Mix()[qsizetype((state_ >> 8) % std::uint32_t(Mix().size()))];
        QString shown;
        // Closes the box that the count may open, from inside the box's own loop.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget())) {
                shown = box->FullText();
                box->accept();
            }
        });
        closer.start();
        Form1->Edit1->setText(command.input);
        Form1->Button1->click();
        closer.stop();

        QString expectedResult = command.result;
        if (command.input == QStringLiteral("500")) {
            // The first 500 of a run sets the text that the later ones in it must repeat.
            if (count500.isEmpty())
                count500 = Form1->Edit3->text();
            expectedResult = count500;
        }
        // A failed count leaves the earlier text in Edit3, so the field is compared only when no
        // box is due.
        if (shown != command.box || (command.box.isEmpty() && Form1->Edit3->text() != expectedResult)) {
            // The texts go in with one call, so a percent sign in one is not taken for a place
            // marker.
            failure_ = QStringLiteral("command %1 (%2): box \"%3\", result \"%4\"")
                           .arg(i)
                           .arg(command.input.left(20), shown.left(60), Form1->Edit3->text());
            return false;
        }
    }
    return true;
}

long SoakDriver::ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        // Skips the rest of the line, so that the next read gives a key again.
        status.ignore(1 << 12, '\n');
    }
    return value;
}
