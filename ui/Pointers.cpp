#include "ui/Pointers.h"

#include <QPainter>
#include <QPixmap>
#include <QtGlobal>

#include <algorithm>

namespace {

// The shape on a square of `side` device pixels, on whole pixels so that it stays crisp at
// every size: the bars, the shafts and the arrowheads, each grown by `grow` on every side.
void DrawHSplit(QPainter& painter, int side, int grow, const QColor& colour)
{
    const int unit = std::max(1, side / 24);  // a bar's width, half the gap and half a shaft
    const int centre = side / 2;
    const int barHalf = side / 4;                 // half the height of a bar
    const int head = std::max(2, side * 3 / 16);  // the depth and half the height of an arrowhead
    const int tip = std::max(1, side / 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Columns left ... right - 1 and rows top ... bottom - 1, grown on every side.
    auto box = [&](int left, int top, int right, int bottom) {
        painter.drawRect(QRect(left - grow, top - grow, right - left + 2 * grow, bottom - top + 2 * grow));
    };
    box(centre - 2 * unit, centre - barHalf, centre - unit, centre + barHalf);  // left bar
    box(centre + unit, centre - barHalf, centre + 2 * unit, centre + barHalf);  // right bar
    box(tip + head, centre - unit, centre - 2 * unit, centre + unit);       // left shaft
    box(centre + 2 * unit, centre - unit, side - tip - head, centre + unit); // right shaft
    for (int depth = 0; depth < head; ++depth) {  // the heads, a column at a time, at 45 degrees
        box(tip + depth, centre - depth - 1, tip + depth + 1, centre + depth + 1);
        box(side - tip - depth - 1, centre - depth - 1, side - tip - depth, centre + depth + 1);
    }
}

}  // namespace

QCursor HSplitCursor(int size, qreal pixelRatio)
{
    int side = qRound(size * pixelRatio);
    side += side % 2;  // even, so that the shape is symmetric about the hot spot
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const int outline = std::max(1, side / 32);
        DrawHSplit(painter, side, outline, Qt::white);
        DrawHSplit(painter, side, 0, Qt::black);
    }
    image.setDevicePixelRatio(pixelRatio);
    return QCursor(image, size / 2, size / 2);
}
