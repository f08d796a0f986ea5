#include "app/ErrorBox.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// The widest a box may get, as a share of the screen, before its text wraps.
constexpr double MaxWidthShare = 0.6;

}  // namespace

QString WrapToWidth(const QString& text, const QFont& font, int width)
{
    // Whole lines are measured: the advances of single characters do not add up to a line's.
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, paragraph);
        qsizetype start = 0;
        for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
            const QString grapheme = paragraph.mid(start, end - start);
            if (!line.isEmpty() && metrics.horizontalAdvance(line + grapheme) > width) {
                lines.append(line);
                line.clear();
            }
            line += grapheme;
            start = end;
        }
        lines.append(line);
    }
    return lines.join(u'\n');
}

ErrorBox::ErrorBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent), text_(text)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int width = screen != nullptr ? int(screen->availableGeometry().width() * MaxWidthShare) : 600;
    setText(WrapToWidth(text, font(), width));
}

void ErrorBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + windowTitle() + u'\n' + rule + text_ + u'\n' + rule +
                                              QStringLiteral("OK\n") + rule);
        return;
    }
    QMessageBox::keyPressEvent(event);
}
