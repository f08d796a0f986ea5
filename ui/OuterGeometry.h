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
// Each platform has its own keeper (ui/linux, ui/windows: OuterGeometryKeeper.cpp); on Linux
// its rules are OuterGeometryModel's.
void KeepOuterGeometry(QWidget* window, QRect outer);

// Where a window of outer geometry `outer` goes on an available area: moved in just far
// enough to lie inside it, and to its top-left corner where it is larger than the area, so
// that the title bar stays within reach.
QRect PlaceWithin(QRect outer, QRect available);

// The client geometry that gives the outer geometry `outer` with a frame of these extents.
QRect ClientWithin(QRect outer, QMargins frame);

// The part of a screen's available area, in logical pixels at `scale` device pixels each,
// that lies on the screen to the last device pixel whichever device size the toolkit rounded
// to it: at a fractional scale its logical size may be rounded up past the device's.
QRect WholeOnDevice(QRect available, qreal scale);

// The client geometry, in logical pixels, whose device pixels with a frame of these extents in
// device pixels fill as much of the device pixels of `outer` as they can without passing
// them: the toolkit rounds the client's logical place and size to device pixels each alone,
// and the frame's extents in logical pixels would be rounded too.
QRect ClientOnDevice(QRect outer, QMargins deviceFrame, qreal scale);
