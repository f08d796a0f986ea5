#include "ui/linux/DecorationShadow.h"

// Built where the toolkit's Wayland window cannot be asked: its decorations there draw no
// shadow, so the frame margins are all frame.
QMargins DecorationShadow(const QWindow*)
{
    return QMargins();
}
