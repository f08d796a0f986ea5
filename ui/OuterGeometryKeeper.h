#pragma once

#include <QRect>

class QWidget;

// Keeps the outer frame of the window, which has its native window and is placed at `outer`,
// covering `outer` as its frame's extents become known and change, and takes the outer
// geometry the user moves or resizes it to as the one kept from then on.
void KeepFrameFitted(QWidget* window, QRect outer);
