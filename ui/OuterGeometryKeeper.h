#pragma once

#include <QRect>

class QWidget;

// What every platform's KeepOuterGeometry (ui/OuterGeometry.h) does first: moves the window to
// `outer`, moved in where that would run off its screen's available area, and makes its native
// window, so that it can be watched; returns the outer geometry so placed, the one to keep.
QRect PlaceOuterGeometry(QWidget* window, QRect outer);
