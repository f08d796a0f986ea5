#include "ui/Controls.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

#include <limits>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);  // selects all itself on Tab and Shift+Tab
    if (event->reason() == Qt::ActiveWindowFocusReason && !focusedBefore_)
        selectAll();
    focusedBefore_ = true;
}

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

void TButton::focusInEvent(QFocusEvent* event)
{
    setDefault(true);  // a default button takes Enter, even outside a dialog
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event)
{
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

void SetText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void SetVisible(QWidget* control, bool visible)
{
    if (control->isHidden() == visible)
        control->setVisible(visible);
}

void FitCaptionToBox(QLabel* label)
{
    const QString caption = label->text();
    const qreal excess = QFontMetricsF(label->font()).horizontalAdvance(caption) - label->width();
    if (excess <= 0 || caption.size() < 2)
        return;
    QFont font = label->font();
    // In twentieths of a pixel, rounded away from zero so that the caption surely fits.
    const qreal perGap = std::ceil(excess / qreal(caption.size() - 1) * 20) / 20;
    font.setLetterSpacing(QFont::AbsoluteSpacing, -perGap);
    label->setFont(font);
}
