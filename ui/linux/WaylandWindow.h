#pragma once

#include <QMargins>

class QWindow;

// What the toolkit's own Wayland window knows of how the compositor shows it.

// The part of the window's frame margins that the toolkit's own decoration draws as a shadow,
// around what the compositor shows and places as the window; none on X11, with the
// compositor's own frame, or where the toolkit cannot tell.
QMargins DecorationShadow(const QWindow* window);

// The part of the window's scale that the compositor applies to the logical geometry it is
// given, fractions included: the toolkit rounds that geometry by the rest of the scale alone.
// 1 on X11, where the toolkit draws and rounds at the whole scale itself.
qreal CompositorScale(const QWindow* window);
