#pragma once

#include <QCursor>

class QScreen;

// The column-resize pointer over "Esci": two vertical bars with an arrowhead pointing left and
// one pointing right, black outlined in white, its hot spot at the centre. Drawn here rather
// than taken from the cursor theme, whose column-resize arrow differs between desktops.
// `size` is the pointer's side in logical pixels; `pixelRatio` that of the screen.
QCursor HSplitCursor(int size, qreal pixelRatio);

// The side of the desktop's pointers in logical pixels, which the column-resize pointer takes.
int DesktopCursorSize();
