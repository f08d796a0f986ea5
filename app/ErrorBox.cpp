#include "app/ErrorBox.h"

#include "app/TaskBarEntry.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The widest a run without a break opportunity may be before it is broken: 60% of the screen,
// and never so wide that the box, icon and margins included, passes the width at which the
// box would start breaking every word anywhere.
constexpr double MaxWidthShare = 0.6;
constexpr int MaxRunWidth = 600;
// The tallest the box may be, title bar not included, before its text scrolls: what leaves
// room for a title bar and the desktop's own margin on any screen.
constexpr double MaxHeightShare = 0.75;
// The widest a scrolling box may be, so that it too has room for the frame beside it.
constexpr double MaxWidthShareOfBox = 0.9;

const QScreen* ScreenOf(const QWidget* widget)
{
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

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

// `text` with its runs too long for a line of the box on `screen` broken.
QString WrapToScreen(const QString& text, const QFont& font, const QScreen* screen)
{
    const int width = screen != nullptr
                          ? std::min(int(screen->availableGeometry().width() * MaxWidthShare), MaxRunWidth)
                          : MaxRunWidth;
    return WrapToWidth(text, font, width);
}

// The label in which the message box shows its text: the one of its own labels that holds the
// box's text, as the icon's holds only a picture.
QLabel* LabelShowingTheText(const QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->pixmap().isNull() && label->text() == box.text())
            return label;
    }
    return nullptr;
}

// The text takes no focus, so that screen readers read it with the box as its text (they
// pass over a label that can take the focus), under the name and role of a static text.
void ReadWithTheBox(QLabel& label)
{
    label.setFocusPolicy(Qt::NoFocus);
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

void ShowErrorBox(const QString& title, const QString& text, QWidget* owner)
{
    const QPointer<ErrorBox> box = new ErrorBox(title, text, owner);
    box->exec();
    delete box;
}

ErrorBox::ErrorBox(const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent), text_(text)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    setText(WrapToScreen(text, font(), ScreenOf(parent)));
    label_ = LabelShowingTheText(*this);
    KeepOutOfTaskBar(*this);
}

void ErrorBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);  // gives the box the size its text asks for
    // The message box sets the label's focus policy again with the style, on every showing.
    if (label_ != nullptr)
        ReadWithTheBox(*label_);
    FitToScreen();
}

bool ErrorBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // The message box sizes itself again on a layout request; a scrolling box keeps its size.
    if (event->type() == QEvent::LayoutRequest && scrollArea_ != nullptr)
        FitToScreen();
    return handled;
}

// Puts the label in a scroll area of its own, in the label's place in the box.
void ErrorBox::ScrollTextTallerThanTheScreen()
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (label_ == nullptr || grid == nullptr)
        return;
    const int textWidth = label_->width();
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->viewport()->setAutoFillBackground(false);
    delete grid->replaceWidget(label_, scrollArea_);
    scrollArea_->setWidget(label_);
    label_->setAutoFillBackground(false);
    scrollArea_->setMinimumWidth(textWidth + scrollArea_->verticalScrollBar()->sizeHint().width());
}

void ErrorBox::FitToScreen()
{
    const QScreen* screen = ScreenOf(this);
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const int maxHeight = int(available.height() * MaxHeightShare);
    if (scrollArea_ == nullptr) {
        if (height() <= maxHeight)
            return;  // fits: the box stays exactly as the message box made it
        ScrollTextTallerThanTheScreen();
        if (scrollArea_ == nullptr)
            return;
    }
    // As wide as the text with its scroll bar, as tall as the screen allows, and in the middle
    // of the screen, where the window manager's frame has room on every side.
    const int width = std::min(layout()->totalMinimumSize().width(), int(available.width() * MaxWidthShareOfBox));
    setFixedSize(width, maxHeight);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    QRect placed(QPoint(), size());
    placed.moveCenter(available.center());
    move(placed.topLeft());
}

void ErrorBox::CopyToClipboard() const
{
    const QString rule = QStringLiteral("---------------------------\n");
    QGuiApplication::clipboard()->setText(rule + windowTitle() + u'\n' + rule + text_ + u'\n' + rule +
                                          QStringLiteral("OK\n") + rule);
}

void ErrorBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    QMessageBox::keyPressEvent(event);
}
