#pragma once

#include <QRect>

class QWidget;

// Places a top-level window so that its outer frame, window manager's decoration included,
// covers `outer` when it first shows; the user may move and resize it afterwards.
void KeepOuterGeometry(QWidget* window, QRect outer);
