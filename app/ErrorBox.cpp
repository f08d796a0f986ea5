#include "app/ErrorBox.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The widest a run without a break opportunity may be before it is broken: 60% of the screen,
// and never so wide that the box, icon and margins included, passes the width at which the
// box would start breaking every word anywhere.
constexpr double MaxWidthShare = 0.6;
constexpr int MaxRunWidth = 600;

// Breaks one run that has no break opportunity into lines no wider than `width`, between
// graphemes; a run that fits is returned unchanged.
QString BreakRun(const QString& run, const QFontMetrics& metrics, int width)
{
    // Whole pieces are measured: the advances of single characters do not add up to a line's.
    if (metrics.horizontalAdvance(run) <= width)
        return run;
    QString broken, line;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        const QString grapheme = run.mid(start, end - start);
        if (!line.isEmpty() && metrics.horizontalAdvance(line + grapheme) > width) {
            broken += line + u'\n';
            line.clear();
        }
        line += grapheme;
        start = end;
    }
    return broken + line;
}

}  // namespace

QString WrapToWidth(const QString& text, const QFont& font, int width)
{
    // The box wraps between words itself; only a run too long for any line is broken here.
    const QFontMetrics metrics(font);
    QString wrapped;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end != -1; end = breaks.toNextBoundary()) {
        if (end > start)
            wrapped += BreakRun(text.mid(start, end - start), metrics, width);
        start = end;
    }
    return wrapped;
}

ErrorBox::ErrorBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent), text_(text)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int width = screen != nullptr
                          ? std::min(int(screen->availableGeometry().width() * MaxWidthShare), MaxRunWidth)
                          : MaxRunWidth;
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
