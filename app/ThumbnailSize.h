#pragma once

#include <QSize>

// The size of a picture made to fit within `bounds` (a task-bar thumbnail's largest size):
// scaled down, keeping its aspect ratio to the nearest pixel, until both sides fit, and never
// enlarged, which would only blur it. A side never goes below one pixel for a picture that has
// any; an empty picture or empty bounds give an empty size.
QSize ThumbnailSize(QSize picture, QSize bounds);
