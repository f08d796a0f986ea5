#include "ui/AccessibleEdit.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

AccessibleEdit::AccessibleEdit(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* AccessibleEdit::Edit() const
{
    return static_cast<QLineEdit*>(widget());
}

QAccessible::State AccessibleEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString AccessibleEdit::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return Edit()->text();
    return QAccessibleWidget::text(kind);
}

void AccessibleEdit::setText(QAccessible::Text kind, const QString& text)
{
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    Edit()->setText(text);
}

void* AccessibleEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void AccessibleEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText())
        return;
    *startOffset = Edit()->selectionStart();
    *endOffset = *startOffset + Edit()->selectionLength();
}

int AccessibleEdit::selectionCount() const
{
    return Edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Edit()->deselect();
}

void AccessibleEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        Edit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleEdit::cursorPosition() const
{
    return Edit()->cursorPosition();
}

void AccessibleEdit::setCursorPosition(int position)
{
    Edit()->setCursorPosition(position);
}

QString AccessibleEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return Edit()->text().mid(startOffset, endOffset - startOffset);
}

int AccessibleEdit::characterCount() const
{
    return int(Edit()->text().size());
}

QRect AccessibleEdit::characterRect(int offset) const
{
    const QString text = Edit()->text();
    if (offset < 0 || offset >= text.size())
        return {};
    // From the caret, the one position whose place on screen the field tells, by the widths of
    // the characters between the two.
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretAt = Edit()->cursorPosition();
    const QFontMetrics metrics(Edit()->font());
    const int left = offset >= caretAt ? caret.center().x() + metrics.horizontalAdvance(text.mid(caretAt, offset - caretAt))
                                       : caret.center().x() - metrics.horizontalAdvance(text.mid(offset, caretAt - offset));
    const QRect local(left, caret.top(), metrics.horizontalAdvance(text.at(offset)), caret.height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleEdit::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Edit()->mapFromGlobal(point);
    if (!Edit()->rect().contains(local))
        return -1;
    return Edit()->cursorPositionAt(local);
}

void AccessibleEdit::scrollToSubstring(int startIndex, int endIndex)
{
    Edit()->setCursorPosition(endIndex);
    Edit()->setCursorPosition(startIndex);
}

QString AccessibleEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One run over the whole text: the field has one font and one colour throughout.
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

void AccessibleEdit::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void AccessibleEdit::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    const QString old = Edit()->text();
    startOffset = std::clamp(startOffset, 0, int(old.size()));
    endOffset = std::clamp(endOffset, startOffset, int(old.size()));
    Edit()->setText(old.left(startOffset) + text + old.mid(endOffset));
    Edit()->setCursorPosition(startOffset + int(text.size()));
}
