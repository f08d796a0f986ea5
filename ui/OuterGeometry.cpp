#include "ui/OuterGeometry.h"

#include "ui/OuterGeometryKeeper.h"

#include <QScreen>
#include <QWidget>

QRect PlaceWithin(QRect outer, QRect available)
{
    QRect placed = outer;
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

QRect ClientWithin(QRect outer, QMargins frame)
{
    const QRect client = outer.marginsRemoved(frame);
    return QRect(client.topLeft(), client.size().expandedTo(QSize(1, 1)));
}

void KeepOuterGeometry(QWidget* window, QRect outer)
{
    if (const QScreen* screen = window->screen())
        outer = PlaceWithin(outer, screen->availableGeometry());
    window->move(outer.topLeft());
    window->winId();  // makes the native window, so that its QWindow can be watched
    KeepFrameFitted(window, outer);
}
