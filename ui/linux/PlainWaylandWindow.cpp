#include "ui/linux/WaylandWindow.h"

// Built where the toolkit's Wayland window cannot be asked: its decorations there draw no
// shadow, so the frame margins are all frame, and its scales are whole numbers, which divide
// logical pixels exactly wherever they are applied.
QMargins DecorationShadow(const QWindow*)
{
    return QMargins();
}

qreal CompositorScale(const QWindow*)
{
    return 1.0;
}
