#include "ui/OuterGeometryKeeper.h"

#include "ui/OuterGeometry.h"

#include <QScreen>
#include <QWidget>

QRect PlaceOuterGeometry(QWidget* window, QRect outer)
{
    if (const QScreen* screen = window->screen()) {
        // The toolkit rounds to device pixels from the screen's origin.
        const QPoint origin = screen->geometry().topLeft();
        const QRect available = screen->availableGeometry().translated(-origin);
        outer = PlaceWithin(outer.translated(-origin), WholeOnDevice(available, screen->devicePixelRatio()))
                    .translated(origin);
    }
    window->move(outer.topLeft());
    window->winId();  // makes the native window, so that its QWindow can be watched
    return outer;
}
