#include "ui/OuterGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// One axis, from `start` for `length` pixels.
struct Span {
    int start;
    int length;
};

// The toolkit's rounding of a logical coordinate to device pixels, half away from zero.
int ToDevice(int logical, qreal scale)
{
    return qRound(logical * scale);
}

// The logical span that lies inside every device span the toolkit could have rounded to
// `span`: its start rounded from the highest device start, its end from the lowest end.
Span WholeSpan(Span span, qreal scale)
{
    const int highestStart = int(std::ceil((span.start + 0.5) * scale)) - 1;
    const int lowestEnd = int(std::ceil((span.start - 0.5) * scale)) + int(std::ceil((span.length - 0.5) * scale));
    const int start = int(std::ceil(highestStart / scale));
    return {start, int(std::floor(lowestEnd / scale)) - start};
}

// The client's logical span inside the frame's device span over `outer`.
Span ClientSpan(Span outer, int deviceBefore, int deviceAfter, qreal scale)
{
    // Rounded as the toolkit rounds: an outer span inside a whole span stays on the screen.
    const int first = ToDevice(outer.start, scale) + deviceBefore;
    const int end = ToDevice(outer.start + outer.length, scale) - deviceAfter;
    // The first logical pixel that rounds to `first` or later, and the longest length from
    // there whose device end rounds to `end` or before.
    const int start = int(std::ceil((first - 0.5) / scale));
    const int room = end - ToDevice(start, scale);
    return {start, std::max(int(std::ceil((room + 0.5) / scale)) - 1, 1)};
}

}  // namespace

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

QRect WholeOnDevice(QRect available, qreal scale)
{
    // At a whole scale the toolkit divides the device's size exactly.
    if (scale == std::floor(scale))
        return available;
    const Span x = WholeSpan({available.x(), available.width()}, scale);
    const Span y = WholeSpan({available.y(), available.height()}, scale);
    return QRect(x.start, y.start, x.length, y.length);
}

QRect ClientOnDevice(QRect outer, QMargins deviceFrame, qreal scale)
{
    const Span x = ClientSpan({outer.x(), outer.width()}, deviceFrame.left(), deviceFrame.right(), scale);
    const Span y = ClientSpan({outer.y(), outer.height()}, deviceFrame.top(), deviceFrame.bottom(), scale);
    return QRect(x.start, y.start, x.length, y.length);
}
