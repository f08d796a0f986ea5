#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Places a top-level window so that its outer frame, window manager's decoration included,
// covers `outer` when it first shows, moved in just far enough where that would run off the
// screen's available area. The frame's extents are often known only after the window shows,
// and a window manager may change them later or be replaced: each time they change, the
// client is fitted again so that the outer frame keeps its place and size. The user may move
// and resize the window; the outer geometry so chosen is the one kept from then on.
void KeepOuterGeometry(QWidget* window, QRect outer);

// Where a window of outer geometry `outer` goes on an available area: moved in just far
// enough to lie inside it, and to its top-left corner where it is larger than the area, so
// that the title bar stays within reach.
QRect PlaceWithin(QRect outer, QRect available);

// The client geometry that gives the outer geometry `outer` with a frame of these extents.
QRect ClientWithin(QRect outer, QMargins frame);
