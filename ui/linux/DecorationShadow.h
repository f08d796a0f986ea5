#pragma once

#include <QMargins>

class QWindow;

// The part of the window's frame margins that the toolkit's own decoration draws as a shadow,
// around what the compositor shows and places as the window; none on X11, with the
// compositor's own frame, or where the toolkit cannot tell.
QMargins DecorationShadow(const QWindow* window);
